#!/usr/bin/env bash
# The game on Wayland: weston nested in an Xvfb screen of 1600 x 900 (its X11 backend, which also
# gives it X input to pass on), the game with SDL_VIDEODRIVER=wayland. Full screen shows the picture
# letterboxed (1200 x 900 between black bars), and Play is clickable where it appears.
# usage: wayland.sh CLOUDPOP ASSETS_DIR OUTPUT_DIR
set -euo pipefail
game=$1 assets=$2 shots=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/x_session.sh"
skip_without Xvfb weston xdotool import compare stream
mkdir -p "$shots"
rm -f "$shots"/*.png "$shots"/*.txt

start_xvfb 1600x900
export XDG_RUNTIME_DIR=$x_session_dir/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=cloudpop-test
weston --backend=x11-backend.so --use-pixman --width=1600 --height=900 --socket="$socket" \
  --idle-time=0 >"$shots/weston.txt" 2>&1 &
started_pids+=($!)
wait_until 60 test -S "$XDG_RUNTIME_DIR/$socket" || fail "weston did not start ($(tail -n 3 "$shots/weston.txt"))"

export SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=$socket
letterbox 0 0 1600 900
start_game
wait_for_picture 1-title "$picture" "$assets/images/menu.jpg" 60
# Weston draws its pointer at the top left corner, inside the left bar, until the X pointer moves
# within its window: the pointer goes over the picture, where the comparison allows it.
xdotool mousemove 10 10 mousemove 800 450
bars_black() {
  shot 1-title
  local bar
  for bar in 200x900+0+0 200x900+1400+0; do
    (($(count_pixels 1-title "$bar" "r + g + b > 30") == 0)) || return 1
  done
}
wait_until 10 bars_black || fail "1-title: the bars beside the picture are not black"
read -r x y < <(at 650 475)
xdotool mousemove "$x" "$y" click 1
wait_until 10 black_at 2-briefing 100 520 || fail "2-briefing: Play did not lead to the briefing"
white=$(count_pixels 2-briefing "$(at 290 184 | awk -v s="$scale" '{ printf "%dx%d+%d+%d", 140 * s, 32 * s, $1, $2 }')" \
  "r > 200 && g > 200 && b > 200")
((white > 100)) || fail "2-briefing: no white text where LEVEL 1 belongs ($white pixels)"
kill -TERM "$game_pid"
expect_game_exit 0 "SIGTERM"
echo "Wayland: letterboxed at 1600 x 900, Play clicked where it shows, exit code 0"
