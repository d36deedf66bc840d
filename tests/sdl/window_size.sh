#!/usr/bin/env bash
# The game's window (--windowed) on a 2560 x 1440 Xvfb screen: 800 x 600 on an unscaled desktop;
# on a desktop scaled by two (the X resource Xft.dpi at 192, or GDK_SCALE=2) the largest whole
# multiple of 800 x 600 that fits, 1600 x 1200; resized by the player under openbox, the picture
# letterboxed within the window.
# usage: window_size.sh CLOUDPOP ASSETS_DIR OUTPUT_DIR
set -euo pipefail
game=$1 assets=$2 shots=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/x_session.sh"
skip_without Xvfb xrdb openbox xdotool xwininfo import compare stream
mkdir -p "$shots"
rm -f "$shots"/*.png "$shots"/*.txt
menu=$assets/images/menu.jpg

start_xvfb 2560x1440

window_size_with() {  # expected-size what [environment...]
  local expected=$1 what=$2
  shift 2
  env "$@" "$game" --windowed >>"$shots/game-stdout.txt" 2>>"$shots/game-stderr.txt" &
  game_pid=$!
  started_pids+=("$game_pid")
  window=$(window_of "$game_pid")
  wait_until 30 window_sized "$window" "$expected" || fail "$what: the window is $(window_geometry "$window"), not $expected"
  echo "$what: $(window_geometry "$window")"
}

window_size_with 800x600 "unscaled desktop"
kill -TERM "$game_pid"
expect_game_exit 0 "unscaled desktop"

window_size_with 1600x1200 "GDK_SCALE=2" GDK_SCALE=2
kill -TERM "$game_pid"
expect_game_exit 0 "GDK_SCALE=2"

echo "Xft.dpi: 192" | xrdb -nocpp -merge -
window_size_with 1600x1200 "Xft.dpi 192"
read -r wx wy _ < <(window_geometry "$window" | tr ',' ' ')
letterbox "$wx" "$wy" 1600 1200
wait_for_picture 1-scaled "$picture" "$menu" 60

# The player makes the window wide and short, through a window manager, which holds a window to
# the size limits it asks for: the picture keeps its shape, with bars at its sides.
start_openbox
xdotool windowsize "$window" 1400 700
wait_until 30 window_sized "$window" 1400x700 || fail "the window was not resized ($(window_geometry "$window"))"
read -r wx wy _ < <(window_geometry "$window" | tr ',' ' ')
letterbox "$wx" "$wy" 1400 700
wait_for_picture 2-resized "$picture" "$menu" 30
bar_width=$(((1400 - ${picture%%x*}) / 2))
(($(count_pixels 2-resized "$((bar_width - 2))x700+$wx+$wy" "r + g + b > 30") == 0)) ||
  fail "2-resized: no black bar left of the picture"
kill -TERM "$game_pid"
expect_game_exit 0 "resized"
echo "PASS: 800 x 600 unscaled, 1600 x 1200 scaled by two, letterboxed when resized"
