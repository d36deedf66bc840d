#!/usr/bin/env bash
# What the programs say when they cannot do what was asked, one row a case: the exit code, the
# one line on standard error (an extended regular expression for the whole line, or nothing at
# all) and, for the help and the version, standard output set up closed, full, or a pipe whose
# reader has gone.
# Usage: program_messages.sh CLOUDPOP CLOUDPOP_SIM
set -u
export LC_ALL=C  # the system's reasons in English
game=$1 sim=$2
failed=0
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# A pipe whose reader has gone, as descriptor $broken.
exec {broken}> >(exit 0)
wait $!

# check LABEL STDOUT CODE ERROR_LINE COMMAND...: STDOUT is file, closed, full or broken-pipe;
# ERROR_LINE empty means nothing on standard error.
check() {
  local label=$1 stdout=$2 code=$3 error=$4
  shift 4
  local status=0
  case $stdout in
    file) "$@" >"$out/stdout" 2>"$out/stderr" || status=$? ;;
    closed) "$@" >&- 2>"$out/stderr" || status=$? ;;
    full) "$@" >/dev/full 2>"$out/stderr" || status=$? ;;
    broken-pipe) "$@" 1>&"$broken" 2>"$out/stderr" || status=$? ;;
  esac
  local lines
  lines=$(wc -l <"$out/stderr")
  if ((status != code)); then
    echo "FAIL ($label): exit code $status, not $code; standard error: $(head -c 300 "$out/stderr")"
    failed=1
  elif [[ -z $error && -s $out/stderr ]]; then
    echo "FAIL ($label): standard error says $(head -c 300 "$out/stderr")"
    failed=1
  elif [[ -n $error ]] && ! { ((lines == 1)) && grep -Eq -- "$error" "$out/stderr"; }; then
    echo "FAIL ($label): standard error is not one line matching $error: $(head -c 300 "$out/stderr")"
    failed=1
  else
    echo "ok ($label): exit code $status$( [[ -s $out/stderr ]] && echo ", $(head -c 200 "$out/stderr")")"
  fi
}

usage='\(usage: cloudpop \[--windowed\] [^()]*\[--help\] \[--version\]\)'
long=$(head -c 100000 /dev/zero | tr '\0' x)
eighty=$(head -c 80 /dev/zero | tr '\0' x)
check "help" file 0 "" "$game" --help
grep -q -- '--windowed' "$out/stdout" || { echo "FAIL (help): no --windowed in $(cat "$out/stdout")"; failed=1; }
check "version" file 0 "" "$game" --version
grep -Eqx 'cloudpop [0-9.]+' "$out/stdout" || { echo "FAIL (version): $(cat "$out/stdout")"; failed=1; }
check "unknown option" file 2 "^cloudpop: unknown option \"--bogus\" $usage\$" "$game" --bogus
check "a stray word" file 2 "^cloudpop: unexpected argument \"extra\" $usage\$" "$game" extra
check "a stray word after an option" file 2 "^cloudpop: unexpected argument \"extra\" $usage\$" "$game" --windowed extra
check "an option without its file" file 2 "^cloudpop: --trace takes a file $usage\$" "$game" --trace
check "a 100 KB argument" file 2 "^cloudpop: unexpected argument \"$eighty\"\\.\\.\\. $usage\$" "$game" "$long"
check "terminal controls in an argument" file 2 \
  "^cloudpop: unknown option \"--\\\\x1B\\[2J\\\\x07\\\\n\" $usage\$" "$game" $'--\e[2J\a\n'
for what in help version; do
  check "--$what into a closed standard output" closed 1 "^cloudpop: cannot write the $what: Bad file descriptor\$" "$game" --$what
  check "--$what into a full device" full 1 "^cloudpop: cannot write the $what: No space left on device\$" "$game" --$what
  check "--$what into a pipe whose reader has gone" broken-pipe 1 "^cloudpop: cannot write the $what: Broken pipe\$" "$game" --$what
done
# Displays that cannot be reached, without any X server: each line names the display and the
# reason. An empty SDL_VIDEODRIVER chooses no driver: the game fails at once rather than running on
# unseen on a headless one.
free=79
while [[ -e /tmp/.X$free-lock || -e /tmp/.X11-unix/X$free ]]; do free=$((free + 1)); done
display() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" timeout 20 "$game"; }
none='^cloudpop: cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY names one$'
check "no display" file 1 "$none" display
check "an empty DISPLAY" file 1 "$none" display DISPLAY=
check "an empty SDL_VIDEODRIVER and no display" file 1 "$none" display SDL_VIDEODRIVER=
check "no X server at the display" file 1 "^cloudpop: cannot open the display: no X server is running at :$free\$" \
  display DISPLAY=:$free
check "an empty SDL_VIDEODRIVER and no X server at the display" file 1 \
  "^cloudpop: cannot open the display: no X server is running at :$free\$" display SDL_VIDEODRIVER= DISPLAY=:$free
check "a DISPLAY that is no display name" file 1 \
  "^cloudpop: cannot open the display: \"bogus\" is not a display name \(such as :0\)\$" display DISPLAY=bogus
check "terminal controls in DISPLAY" file 1 \
  "^cloudpop: cannot open the display: \"\\\\x1B\\[2J\" is not a display name \(such as :0\)\$" display DISPLAY=$'\e[2J'
# The harness: scripts it cannot read, an offending line quoted, the trace it cannot write.
printf '@1 \e[2Jjump\n' >"$out/bad.script"
printf '@1 move 1 2\n' >"$out/good.script"
check "a folder for a script" file 2 "^cloudpop-sim: cannot read the script \"$out\"\$" timeout 60 "$sim" "$out"
check "no such script" file 2 "^cloudpop-sim: cannot read the script \"$out/none\"\$" timeout 60 "$sim" "$out/none"
check "terminal controls in a script line" file 2 "^cloudpop-sim: bad script line 1: \"@1 \\\\x1B\\[2Jjump\"\$" \
  timeout 60 "$sim" "$out/bad.script"
check "the trace into a full device" full 1 "^cloudpop-sim: cannot write the trace to standard output\$" \
  timeout 60 "$sim" --max-frames 100 "$out/good.script"
# (A reader gone ends the harness by SIGPIPE, as it does any filter's.)
for stdout in closed full; do
  reason=$(case $stdout in closed) echo "Bad file descriptor" ;; *) echo "No space left on device" ;; esac)
  check "the sim's --help into a $stdout standard output" $stdout 1 "^cloudpop-sim: cannot write the help: $reason\$" \
    "$sim" --help
done
# A folder given as the recording to replay.
check "a folder to replay (game)" file 2 "^cloudpop: cannot read the recording $out: Is a directory\$" "$game" --replay "$out"
check "a folder to replay (sim)" file 2 "^cloudpop-sim: cannot read the recording $out: Is a directory\$" "$sim" --replay "$out"
# With no end to the script the game would play on for ever: the first write that fails ends it.
for stdout in full closed; do
  check "the trace into a $stdout standard output" $stdout 1 "^cloudpop-sim: cannot write the trace to standard output\$" \
    timeout 60 "$sim" "$out/good.script"
done
exit $failed
