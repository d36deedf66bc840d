#!/usr/bin/env bash
# Another build of cloudpop-sim (Windows under Wine, wasm under Node) and the Linux cloudpop-sim,
# given the same input scripts, write the same traces byte for byte: the game is the same on
# every system, float32 arithmetic (positions, scales, rotations in the draw records) and random
# numbers (balloons) included.
# The scripts: a level played with a grid of shots (written here), the same from a clock start
# near the 32-bit limit, and, where the end-to-end tests' play_bot is built, the whole game it
# plays (pause, all five levels, the start-over and "You are the best").
# Usage: same_sim_traces.sh NAME LINUX_CLOUDPOP_SIM OUTPUT_DIR PLAY_BOT OTHER_SIM...
# where OTHER_SIM is the command that runs the other build (it reads the script from standard
# input, given as "-"), and NAME names its traces.
set -uo pipefail
other=$1 linux_sim=$2 out=$3 bot=$4
shift 4
mkdir -p "$out"
rm -f "$out"/*

# Enter held through the title menu and the first briefing, then shots over a grid of the sky,
# round after round, so balloons of both colours are hit and others get away.
{
  echo "# Into level 1, then shots over the sky"
  echo "@430 key-down 13"
  echo "@440 key-up 13"
  echo "@520 key-down 13"
  echo "@530 key-up 13"
  frame=600
  for round in 1 2 3 4 5 6; do
    for y in 150 250 350 450; do
      for x in 100 250 400 550 700; do
        echo "@$frame move $x $y"
        echo "@$((frame + 1)) click 1"
        frame=$((frame + 8 + round))
      done
    done
  done
  echo "@$((frame + 100)) key-down 27"
  echo "@$((frame + 110)) key-up 27"
  echo "@$((frame + 200)) quit"
} >"$out/level_shots.script"
runs=("level_shots|level_shots.script|" "level_shots_clock_wrap|level_shots.script|--clock 2147480000")
if [ -n "$bot" ] && [ -x "$bot" ]; then
  "$bot" "$out/full_game.script" >/dev/null || { echo "FAILED: play_bot could not write its script"; exit 1; }
  runs+=("full_game|full_game.script|")
else
  echo "note: no play_bot given or built; the whole-game script is left out"
fi

status=0
hits=0
for run in "${runs[@]}"; do
  IFS='|' read -r name script options <<<"$run"
  # A game that strays from its script would run on for ever: both runs stop 1000 frames after
  # the script's last event.
  last=$(awk '$1 ~ /^@[0-9]+$/ { f = substr($1, 2) + 0; if (f > m) m = f } END { print m + 0 }' "$out/$script")
  options="$options --max-frames $((last + 1000))"
  linux_status=0 other_status=0
  # shellcheck disable=SC2086
  "$linux_sim" $options "$out/$script" >"$out/$name.linux.trace" || linux_status=$?
  # shellcheck disable=SC2086
  "$@" $options - <"$out/$script" >"$out/$name.$other.trace" 2>"$out/$name.$other.stderr" ||
    other_status=$?
  if [ "$linux_status" != 0 ] || [ "$other_status" != 0 ]; then
    echo "FAILED: $name: exit codes $linux_status (Linux) and $other_status ($other)"
    status=1
    continue
  fi
  if cmp -s "$out/$name.linux.trace" "$out/$name.$other.trace"; then
    echo "$name: identical traces, $(wc -l <"$out/$name.linux.trace") records"
  else
    echo "FAILED: $name: the traces differ (in $out):"
    diff "$out/$name.linux.trace" "$out/$name.$other.trace" | head -n 10
    status=1
  fi
  # The score changes in play only through hits and escapes: the run got into a level and shot.
  changes=$(awk '/^frame / { if (seen && $6 != score) n++; score = $6; seen = 1 } END { print n + 0 }' \
    "$out/$name.linux.trace")
  [ "$changes" -gt 0 ] && hits=1
done
if [ $hits = 0 ]; then
  echo "FAILED: no script changed the score: the traces never covered shots and hits"
  status=1
fi
[ $status = 0 ] && echo "PASS"
exit $status
