#!/usr/bin/env bash
# The real game replaying recordings on an Xvfb screen, in the ways a stranger's file or a full disk
# would spoil it, a table of cases for each group:
#   - a trace that cannot be written (a full device; a small tmpfs that fills, where the test can
#     mount one): one line naming the trace and the reason, the run ended at the next frame with
#     exit code 1, and the trace whole up to its last complete record, as the sim's replay has it;
#   - a replay killed once its frames show: its trace holds them, up to a frame's end;
#   - links in the recording (the menu's web address clicked twice): no opener started, one line
#     saying links are not opened during a replay, each request in the trace, exit code 0;
#   - a gap in the recorded clock (30 s, an hour, up to the 64-bit limit) after the first frame:
#     the close box, SIGTERM and SIGHUP, sent once the frame shows, end the replay at once (or it ends by
#     itself a second later, at the recording's end) with exit code 0; cloudpop-sim --max-frames
#     ends it too;
#   - a recording whose clock stands still (at 0, at the 64-bit limit) from its first reading,
#     holding the display's refresh test at the window's opening: left alone, the replay ends
#     within seconds with exit code 2 and one line naming the file and the clock's line; the close
#     box and SIGTERM, sent once the window shows, end it within a second or so with exit code 0;
#     cloudpop-sim --max-frames 1 returns at once with exit code 2. A clock from the lowest 64-bit
#     reading to the highest holds nothing: both programs replay it to its end (exit code 0; the
#     sanitizers' build finds no overflow in the refresh test or the pacing).
# Usage: hostile_replays_xvfb.sh CLOUDPOP CLOUDPOP_SIM SEND_CLOSE GOLDEN_RECORDING OUTPUT_DIR; exit
# status 77 (skipped) without Xvfb, xdotool or ImageMagick.
set -euo pipefail
game=$1 sim=$2 send_close=$3 golden=$4 shots=$5
. "$(dirname "$0")/../support/x_session.sh"
skip_without Xvfb xdotool import stream
rm -rf "$shots"
mkdir -p "$shots"
start_xvfb 800x600
export SDL_RENDER_DRIVER=software
"$sim" --replay "$golden" >"$shots/sim.trace"
failures=0
failed() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# ---- Trace write errors ------------------------------------------------------------------------
small=$shots/small
mkdir -p "$small"
mounted=0
if mount -t tmpfs -o size=64k tmpfs "$small" 2>"$shots/mount.txt"; then
  mounted=1
  # Unmounted on the way out, the test's exit status kept for stop_started.
  trap 'status=$?; umount "$small" || true; stop_started "$status"' EXIT
fi
# name | the trace
trace_cases=(
  "a full device|/dev/full"
  "a small tmpfs that fills|$small/trace"
)
for entry in "${trace_cases[@]}"; do
  IFS='|' read -r name trace <<<"$entry"
  if [[ $trace == "$small"/* ]] && ((!mounted)); then
    echo "skipped ($name): cannot mount a tmpfs here: $(cat "$shots/mount.txt")"
    continue
  fi
  : >"$shots/game-stderr.txt"
  start_game --windowed --replay "$golden" --trace "$trace"
  # The recording plays for 105 s: a run that went on past the failed write would not end in 60.
  expect_game_exit 1 "$name" 60
  err=$shots/game-stderr.txt
  { [[ $(wc -l <"$err") == 1 ]] && grep -qx "cloudpop: cannot write the trace \"$trace\": No space left on device" "$err"; } ||
    failed "$name: $(head -c 300 "$err")"
  if [[ -f $trace ]]; then
    [[ -s $trace && $(tail -c 1 "$trace" | od -An -c) == *'\n'* ]] || failed "$name: the trace ends inside a record"
    cmp -s -n "$(stat -c %s "$trace")" "$trace" "$shots/sim.trace" || failed "$name: the trace is not the replay's"
  fi
done

# A run killed once its frames show keeps their records: the trace is written at each frame's end.
start_game --windowed --replay "$golden" --trace "$shots/killed.trace"
frame_shown() { shot frame && (($(count_pixels frame 800x600+0+0 "r + g + b > 0") > 1000)); }
wait_until 60 frame_shown || fail "killed: no frame shown"
kill -KILL "$game_pid"
expect_game_exit 137 "killed"
killed=$shots/killed.trace
[[ $(tail -n 1 "$killed") == "frame "* ]] || failed "killed: the trace does not end with a frame's record"
cmp -s -n "$(stat -c %s "$killed")" "$killed" "$shots/sim.trace" || failed "killed: the trace is not the replay's"

# ---- Links ------------------------------------------------------------------------------------
PATH="$(stand_in_opener "$shots"):$PATH"
# name | the input script recorded by the sim | the links its trace has
link_cases=(
  "the menu's web address clicked twice|@440 move 730 590\n@441 click 1\n@460 click 1\n@480 quit\n|2"
)
for entry in "${link_cases[@]}"; do
  IFS='|' read -r name script links <<<"$entry"
  printf '%b' "$script" >"$shots/links.script"
  "$sim" --record "$shots/links.cloudpop" "$shots/links.script" >/dev/null
  : >"$shots/game-stderr.txt"
  start_game --windowed --replay "$shots/links.cloudpop" --trace "$shots/links.trace"
  expect_game_exit 0 "$name"
  [[ ! -e $shots/opened.txt ]] || failed "$name: the opener was started for $(cat "$shots/opened.txt")"
  [[ $(cat "$shots/game-stderr.txt") == "cloudpop: links are not opened during a replay" ]] ||
    failed "$name: standard error says $(head -c 300 "$shots/game-stderr.txt")"
  [[ $(grep -c '^url ' "$shots/links.trace") == "$links" ]] || failed "$name: the trace has not its $links links"
done

# ---- Gaps in the recorded clock -----------------------------------------------------------------
# The recording up to its first frame, then one clock reading the gap later: the replay ends
# there (a game that sees the clock jump may go another way than the rest of the recording).
with_gap() {  # gap file
  python3 - "$1" "$golden" >"$2" <<'PY'
import sys
gap, after = int(sys.argv[1]), False
for line in open(sys.argv[2]):
    words = line.split()
    if after and words[0] == "clock":
        sys.stdout.write("clock %d\n" % (int(words[1]) + gap))
        break
    after = after or line == "frame 1\n"
    sys.stdout.write(line)
PY
}
# name | the gap in milliseconds
gap_cases=(
  "a 30 s gap|30000"
  "an hour's gap|3600000"
  "a gap to the 64-bit limit|9223372036854000000"
)
for entry in "${gap_cases[@]}"; do
  IFS='|' read -r name gap <<<"$entry"
  with_gap "$gap" "$shots/gap.cloudpop"
  status=0
  timeout 60 "$sim" --replay "$shots/gap.cloudpop" --max-frames 10 >/dev/null 2>"$shots/sim-stderr.txt" || status=$?
  ((status == 0)) || failed "$name: cloudpop-sim --max-frames: exit code $status: $(head -c 300 "$shots/sim-stderr.txt")"
  for ending in close TERM HUP; do
    : >"$shots/game-stderr.txt"
    start_game --windowed --replay "$shots/gap.cloudpop"
    window=$(game_window "$game_pid")
    # The first frame shown: the replay waits in the gap after it.
    wait_until 60 frame_shown || fail "$name, $ending: no frame shown"
    if [[ $ending == close ]]; then "$send_close" "$window"; else kill -"$ending" "$game_pid"; fi
    # Within a second, give or take the shell's whole seconds; not after the gap.
    expect_game_exit 0 "$name, $ending" 2
  done
done

# ---- A clock that holds the display's opening --------------------------------------------------
# name | the records after the header (printf %b) | the exit code left alone
held_cases=(
  "a clock standing at 0|clock 0 1000000\n|2"
  "a clock standing at 0 for a thousand records|$(for _ in $(seq 1000); do printf 'clock 0 1000000\\n'; done)|2"
  "a clock standing at the 64-bit limit|clock 9223372036854775807 1000000\n|2"
  "a clock from the lowest 64-bit reading to the highest|clock -9223372036854775808\nclock 9223372036854775807 1000000\n|0"
)
timed_end() {  # code what [seconds]: expect_game_exit, then how long the game took from now
  local start=$SECONDS
  expect_game_exit "$@"
  echo "$2: ended after about $((SECONDS - start)) s"
}
for entry in "${held_cases[@]}"; do
  IFS='|' read -r name records code <<<"$entry"
  held=$shots/held.cloudpop
  { head -n 4 "$golden"; printf '%b' "$records"; } >"$held"
  status=0
  timeout 60 "$sim" --replay "$held" --max-frames 1 >/dev/null 2>"$shots/sim-stderr.txt" || status=$?
  ((status == code)) || failed "$name: cloudpop-sim --max-frames 1: exit code $status: $(head -c 300 "$shots/sim-stderr.txt")"
  ((code == 0)) || grep -q "^cloudpop-sim: \"$held\":[56]: " "$shots/sim-stderr.txt" ||
    failed "$name: cloudpop-sim says $(head -c 300 "$shots/sim-stderr.txt")"
  endings=(alone close TERM)
  ((code != 0)) || endings=(alone)
  for ending in "${endings[@]}"; do
    : >"$shots/game-stderr.txt"
    start_game --windowed --replay "$held"
    if [[ $ending == alone ]]; then
      timed_end "$code" "$name, left alone" 60
      ((code == 0)) || { [[ $(wc -l <"$shots/game-stderr.txt") == 1 ]] && grep -q "^cloudpop: \"$held\":[56]: " "$shots/game-stderr.txt"; } ||
        failed "$name, left alone: $(head -c 300 "$shots/game-stderr.txt")"
      continue
    fi
    window=$(game_window "$game_pid")
    if [[ $ending == close ]]; then "$send_close" "$window"; else kill -"$ending" "$game_pid"; fi
    timed_end 0 "$name, $ending" 60
  done
done

((failures == 0)) || exit 1
echo "hostile replays: every case as expected"
