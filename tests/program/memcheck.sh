#!/usr/bin/env bash
# Valgrind's memcheck over the simulated game: the first FRAMES frames of play_bot's whole game
# (the splash, menus, briefings and levels with shots and hits) replayed by cloudpop-sim. Any
# invalid access, use of uninitialised memory or leaked block fails. Exit status 77 (skipped)
# without valgrind.
# Usage: memcheck.sh PLAY_BOT CLOUDPOP_SIM FRAMES WORK_DIR
set -euo pipefail
bot=$1 sim=$2 frames=$3 work=$4
command -v valgrind >/dev/null || { echo "skipped: valgrind is not installed"; exit 77; }
mkdir -p "$work"
"$bot" "$work/game.script"
status=0
valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect \
  --errors-for-leak-kinds=definite,indirect --log-file="$work/memcheck.log" \
  "$sim" --no-draw --max-frames "$frames" "$work/game.script" >"$work/trace" || status=$?
last=$(tail -n 1 "$work/trace")
if ((status != 0)) || [[ $last != stopped && $last != "end 0" ]]; then
  echo "memcheck failed (exit code $status, last trace line: $last):" >&2
  head -n 60 "$work/memcheck.log" >&2
  exit 1
fi
echo "memcheck: $(grep -c '^frame ' "$work/trace") frames, no errors, no leaks"
