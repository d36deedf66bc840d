#!/usr/bin/env bash
# Files from strangers and options that would spoil a bug report, on both programs, a table of
# cases for each group:
#   - two options naming one file (the same path, a symbolic or hard link, a file yet to be made,
#     a link to one, standard output as a pipe, a FIFO's hard link):
#     a usage error (exit code 2, one line) before anything is opened for writing, every file as
#     it was;
#   - a file another running game records into (--record, --trace): refused at once with one line,
#     exit code 1, the first game's recording whole, replaying to the session it recorded;
#   - a recording whose header has terminal controls (ESC, BEL): every message shows them escaped;
#   - files that would take a reader's memory or time (a 1 GiB sparse file, a long line, a huge
#     file of valid records, a FIFO fed for ever, a huge repeat count): refused by cloudpop-sim at
#     the line where the fault is met, exit code 2, with a peak memory within a few MB of a normal
#     replay's (the figures printed);
#   - --replay or --trace on a FIFO with no other end: SIGINT and SIGTERM end the real game while
#     it waits to open it, with one line; --record on one is not opened before the display is
#     (without one the game ends at once, the FIFO untouched).
# The real game runs here without a display: reaching it would end the run with code 1.
# Usage: hostile_files.sh CLOUDPOP CLOUDPOP_SIM GOLDEN_RECORDING WORK_DIR
set -uo pipefail
game=$1 sim=$2 golden=$3 work=$4
. "$(cd "$(dirname "$0")" && pwd)/../support/wait_until.sh"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# ---- Two options, one file ----------------------------------------------------------------------
# program | its arguments | the two the message names | standard output (file or pipe)
same_file_cases=(
  "game|--replay rec --trace rec|--replay and --trace|file"
  "game|--replay rec --trace link|--replay and --trace|file"
  "game|--replay link --trace hard|--replay and --trace|file"
  "game|--record new --trace new|--record and --trace|file"
  "game|--record new --trace ./new|--record and --trace|file"
  "game|--record script --trace link-to-script|--record and --trace|file"
  "sim|--record script script|--record and the script|file"
  "sim|--record link-to-script $work/script|--record and the script|file"
  "sim|--record hard-script script|--record and the script|file"
  "game|--record dangling --trace target.rec|--record and --trace|file"
  "game|--record link-to-dangling --trace ./target.rec|--record and --trace|file"
  "game|--record /dev/stdout --trace /dev/stdout|--record and --trace|pipe"
  "game|--record fifo --trace hard-fifo|--record and --trace|file"
  "sim|--record /dev/stdout /dev/stdout|--record and the script|pipe"
)
for entry in "${same_file_cases[@]}"; do
  IFS='|' read -r program args names output <<<"$entry"
  rm -f rec link hard new script link-to-script hard-script dangling link-to-dangling target.rec \
    fifo hard-fifo
  cp "$golden" rec
  ln -s rec link
  ln rec hard
  printf '@1 move 1 2\n' >script
  ln -s script link-to-script
  ln script hard-script
  ln -s target.rec dangling
  ln -s dangling link-to-dangling
  mkfifo fifo
  ln fifo hard-fifo
  before=$(cat rec script | sha256sum)
  status=0
  command=("$game")
  [[ $program == game ]] || command=("$sim")
  # shellcheck disable=SC2086  # the arguments are words
  if [[ $output == pipe ]]; then
    timeout 20 "${command[@]}" $args </dev/null 2>err | cat >out
    status=${PIPESTATUS[0]}
  else
    timeout 20 "${command[@]}" $args </dev/null >out 2>err || status=$?
  fi
  ((status == 2)) || fail "$program $args: exit code $status, not 2: $(head -c 300 err)"
  [[ $(wc -l <err) == 1 ]] || fail "$program $args: not one line: $(cat err)"
  grep -qF -- "$names name the same file" err || fail "$program $args: $(head -c 300 err)"
  [[ $(cat rec script | sha256sum) == "$before" ]] || fail "$program $args: a file was written over"
  [[ ! -e new && ! -e target.rec ]] || fail "$program $args: a file was made"
done

# ---- A file another running game records into ----------------------------------------------------
# The first records a scripted session, held running by its trace's pipe until the second has
# tried; each second is refused at once with one line and leaves the first's recording whole.
printf '@430 key-down 13\n@440 key-up 13\n@700 click 1\n@6000 quit\n' >held.script
# the second program | its arguments
in_use_cases=(
  "sim|--record recording held.script"
  "game|--trace recording"
)
for entry in "${in_use_cases[@]}"; do
  IFS='|' read -r program args <<<"$entry"
  rm -f recording
  "$sim" --no-draw --record recording held.script | {
    IFS= read -r first
    printf '%s\n' "$first" >first.trace
    cp recording before
    status=0
    started=$SECONDS
    command=("$game")
    [[ $program == game ]] || command=("$sim" --no-draw)
    # shellcheck disable=SC2086  # the arguments are words
    timeout 20 "${command[@]}" $args </dev/null >/dev/null 2>err || status=$?
    ((status == 1)) || fail "$program $args beside a recording game: exit code $status, not 1: $(head -c 300 err)"
    ((SECONDS - started <= 5)) || fail "$program $args beside a recording game: not refused at once"
    [[ $(wc -l <err) == 1 ]] || fail "$program $args beside a recording game: not one line: $(head -c 300 err)"
    grep -qF '"recording": another running game is writing it' err || fail "$program $args beside a recording game: $(head -c 300 err)"
    # The first may still be writing until its pipe is full: what it wrote is kept, at its start.
    cmp -s -n "$(stat -c %s before)" before recording || fail "$program $args beside a recording game: the recording was written over"
    cat >>first.trace
    # A pipeline's part is a subshell of its own: its count of failures comes back as its status.
    exit "$failures"
  }
  failures=${PIPESTATUS[1]}
  # The first's session is whole: it replays to the trace it wrote.
  "$sim" --no-draw --replay recording >replayed.trace 2>err || fail "$program $args: the first recording does not replay: $(head -c 300 err)"
  [[ $(tail -n 1 first.trace) == "end "* ]] || fail "$program $args: the first session did not end: $(tail -n 1 first.trace)"
  cmp -s first.trace replayed.trace || fail "$program $args: the first recording replays another session"
done
rm -f recording before held.script first.trace replayed.trace

# ---- A header's text in messages ----------------------------------------------------------------
# name | the header's lines after the first
header_cases=(
  "the game's version|game 9\e[2J\nhome-page a\ngame-page b"
  "the home page|game 1.0\nhome-page \e]0;title\a\ngame-page b"
  "the game page|game 1.0\nhome-page a\ngame-page \a\e[H"
)
for entry in "${header_cases[@]}"; do
  IFS='|' read -r name header <<<"$entry"
  printf 'cloudpop-recording 1\n%b\nclock 0 3\nframe 0\n' "$header" >crafted
  for program in game sim; do
    status=0
    if [[ $program == sim ]]; then
      timeout 20 "$sim" --replay crafted >out 2>err || status=$?
    else
      timeout 20 "$game" --replay crafted >out 2>err || status=$?
    fi
    grep -q 'note: "crafted" was recorded by' err || fail "$name ($program): no note: $(cat -v err)"
    ! grep -q $'[\x07\x1b]' err || fail "$name ($program): a terminal control unescaped: $(cat -v err)"
    grep -qF '\x1B' err || grep -qF '\x07' err || fail "$name ($program): not escaped: $(cat -v err)"
  done
done

# ---- Files that would take memory or time ------------------------------------------------------
header='cloudpop-recording 1\ngame 1.0\nhome-page https://www.example.com/\ngame-page https://www.example.com/games/cloudpop/\n'
# Runs the sim's replay of $1 (its trace to out, messages to err): prints its exit code and peak
# resident memory in KiB.
replay_measured() {
  python3 -c '
import resource, subprocess, sys
with open("out", "wb") as out, open("err", "wb") as err:
    status = subprocess.run(sys.argv[1:], stdout=out, stderr=err).returncode
print(status, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' timeout 120 "$sim" --replay "$1" --no-draw
}
read -r status normal < <(replay_measured "$golden")
((status == 0)) || fail "the golden replay: exit code $status"
echo "peak memory of a normal replay: $normal KiB"
allowance=$((8 * 1024))  # KiB

make_sparse() { truncate -s 1G "$1"; }
make_long_line() { { printf '%b' "$header"; printf 'clock 0 3\n'; head -c 100000000 /dev/zero | tr '\0' x; printf '\n'; } >"$1"; }
make_valid_records() { { printf '%b' "$header"; yes close | head -n 30000000; } >"$1"; }
make_fed_fifo() {
  mkfifo "$1"
  { printf '%b' "$header"; yes 'queries 1'; } >"$1" 2>/dev/null &
}
make_huge_count() { printf '%bclock 0 9000000000000000000\nframe 0\n' "$header" >"$1"; }
make_backwards() { printf '%bclock 10 3\nframe 0\nclock 9\n' "$header" >"$1"; }
# name | the function that makes the file | the line the message names
memory_cases=(
  "a 1 GiB sparse file|make_sparse|1"
  "a 100 MB line|make_long_line|6"
  "30 million close records|make_valid_records|5"
  "a FIFO fed for ever|make_fed_fifo|5"
  "a huge repeat count|make_huge_count|5"
  "a clock going backwards|make_backwards|7"
)
for entry in "${memory_cases[@]}"; do
  IFS='|' read -r name make line <<<"$entry"
  rm -f big
  "$make" big
  read -r status peak < <(replay_measured big)
  echo "peak memory with $name: $peak KiB"
  ((status == 2)) || fail "$name: exit code $status, not 2: $(head -c 300 err)"
  grep -q "^cloudpop-sim: \"big\":$line: " err || fail "$name: the message does not name \"big\":$line: $(head -c 300 err)"
  ((peak <= normal + allowance)) || fail "$name: peak memory $peak KiB, a normal replay's $normal KiB"
  rm -f big
done

# ---- Signals while a FIFO opens -----------------------------------------------------------------
waits_in_open() { [[ $(cat "/proc/$1/wchan" 2>/dev/null) == *partner* || $(cat "/proc/$1/wchan" 2>/dev/null) == *fifo* ]]; }
ended() { ! kill -0 "$1" 2>/dev/null; }
# option | signal
fifo_cases=("--replay|TERM" "--replay|INT" "--trace|INT")
for entry in "${fifo_cases[@]}"; do
  IFS='|' read -r option signal <<<"$entry"
  rm -f fifo
  mkfifo fifo
  "$game" "$option" fifo </dev/null >out 2>err &
  pid=$!
  if ! wait_until 30 waits_in_open "$pid"; then
    fail "$option on a FIFO: the game never waited to open it ($(cat "/proc/$pid/wchan" 2>/dev/null))"
    kill -KILL "$pid"
    wait "$pid"
    continue
  fi
  kill -"$signal" "$pid"
  if ! wait_until 5 ended "$pid"; then
    fail "$option on a FIFO: SIG$signal did not end the wait to open it"
    kill -KILL "$pid"
  fi
  wait "$pid"
  [[ $(wc -l <err) == 1 ]] || fail "$option on a FIFO, SIG$signal: not one line: $(head -c 300 err)"
done
rm -f fifo
mkfifo fifo
timeout 30 "$game" --record fifo </dev/null >out 2>err
status=$?
{ ((status == 1)) && grep -q 'cannot open the display' err; } || fail "--record on a FIFO: exit code $status: $(head -c 300 err)"
rm -f fifo

((failures == 0)) || exit 1
echo "hostile files: every case as expected"
