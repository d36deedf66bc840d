#!/usr/bin/env bash
# Valgrind's memcheck over the real game on Xvfb with a window manager (openbox), driven by real X
# input through the splash, the title menu, a briefing, a level with clicks, the pause menu and the
# close box. The system libraries' own leaks are suppressed (system_libraries.valgrind-suppressions
# says which and why), so any invalid access, use of uninitialised memory or leak left is ours and
# fails. The game runs some fifty times slower under valgrind: every step waits on what the
# screen shows, with deadlines only a hang reaches.
# Usage: memcheck_real_game_xvfb.sh CLOUDPOP SUPPRESSIONS WORK_DIR
# Exit status 77 (skipped) without valgrind, Xvfb, openbox, xdotool or ImageMagick.
set -euo pipefail
for tool in valgrind Xvfb openbox xdotool import; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
. "$(dirname "$0")/../support/x_session.sh"
game=$1 suppressions=$2 shots=$3
rm -rf "$shots"
mkdir -p "$shots"
log=$shots/memcheck.log
start_xvfb 800x600
start_openbox

red="r > 150 && g < 90 && b < 90"
menu_shows() { shot "$1" && (($(count_pixels "$1" 16x16+760+22 "$red") > 100)); }
briefing_shows() { shot "$1" && (($(count_pixels "$1" 40x40+0+0 "r + g + b == 0") == 1600)); }
level_shows() { shot "$1" && (($(count_pixels "$1" 40x40+380+60 "b > r + 60") > 1000)); }
step() {  # seconds condition shot what
  wait_until "$1" "$2" "$3" || fail "never saw $4 ($(tail -n 3 "$shots/game-stderr.txt"); see $log)"
}

valgrind --error-exitcode=99 --num-callers=40 --keep-debuginfo=yes --leak-check=full --show-leak-kinds=definite,indirect \
  --errors-for-leak-kinds=definite,indirect --suppressions="$suppressions" \
  --gen-suppressions=all --log-file="$log" "$game" >"$shots/game-stdout.txt" 2>"$shots/game-stderr.txt" &
game_pid=$!
started_pids+=("$game_pid")
step 600 menu_shows menu "the title menu after the splash"
xdotool mousemove 650 475 click 1
step 300 briefing_shows briefing "the black briefing"
xdotool click 1
step 300 level_shows level "the level's blue sky"
for spot in "200 300" "400 200" "600 400" "300 500"; do
  read -r x y <<<"$spot"
  xdotool mousemove "$x" "$y" click 1
done
xdotool key Escape
step 300 menu_shows pause "the pause menu's red close box"
xdotool mousemove 768 30 click 1
wait_until 600 process_ended "$game_pid" || fail "the close box did not end the game within 10 minutes"
status=0
wait "$game_pid" || status=$?
((status == 0)) || { head -n 120 "$log" >&2; fail "exit code $status (99: valgrind found errors; see $log)"; }
echo "memcheck of the real game: splash, menu, briefing, level with clicks, pause, close box; no errors of ours"
