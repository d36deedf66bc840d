#!/usr/bin/env bash
# The real game replaying recordings on an Xvfb screen, in the ways a stranger's file or a full disk
# would spoil it, a table of cases for each group:
#   - a trace that cannot be written (a full device; a small tmpfs that fills, where the test can
#     mount one): one line naming the trace and the reason, the run ended at the next frame with
#     exit code 1, and the trace whole up to its last complete record, as the sim's replay has it;
#   - links in the recording (the menu's web address clicked twice): no opener started, one line
#     saying links are not opened during a replay, each request in the trace, exit code 0.
# Usage: hostile_replays_xvfb.sh CLOUDPOP CLOUDPOP_SIM GOLDEN_RECORDING OUTPUT_DIR; exit status 77
# (skipped) without Xvfb.
set -euo pipefail
game=$1 sim=$2 golden=$3 shots=$4
. "$(dirname "$0")/../support/x_session.sh"
skip_without Xvfb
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
  trap 'status=$?; umount "$small"; (exit $status); stop_started' EXIT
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
  [[ $(wc -l <"$err") == 1 ]] && grep -qx "cloudpop: cannot write the trace \"$trace\": No space left on device" "$err" ||
    failed "$name: $(head -c 300 "$err")"
  if [[ -f $trace ]]; then
    [[ -s $trace && $(tail -c 1 "$trace" | od -An -c) == *'\n'* ]] || failed "$name: the trace ends inside a record"
    cmp -s -n "$(stat -c %s "$trace")" "$trace" "$shots/sim.trace" || failed "$name: the trace is not the replay's"
  fi
done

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

((failures == 0)) || exit 1
echo "hostile replays: every case as expected"
