#!/usr/bin/env bash
# The real cloudpop under Xvfb, played with real X input (xdotool), its screens checked in
# screenshots (kept in OUTPUT_DIR for people to look at):
#   800 x 600, no window manager: splash, title, Play, briefing, a level with the crosshair on the
#     pointer, Escape to the pause screen, Enter held to play again, Escape, the close box, exit
#     code 0;
#   1280 x 720 with a window manager: the game letterboxed, Play clicked where it shows, the
#     briefing, Escape held, Escape on the pause screen, exit code 0.
# Usage: real_game_xvfb.sh CLOUDPOP ASSETS_DIR OUTPUT_DIR
# Exit status 77 (skipped) when Xvfb, xdotool or ImageMagick is missing; the 1280 x 720 run also
# needs matchbox-window-manager.
set -euo pipefail

game=$1 assets=$2 out=$3
phase=${4:-}

. "$(dirname "$0")/../support/x_session.sh"
if [[ -z $phase ]]; then
  skip_without Xvfb xdotool xprop xwininfo import compare stream
  rm -rf "$out/plain" "$out/letterboxed"
  start=$SECONDS
  bash "$0" "$game" "$assets" "$out" plain
  bash "$0" "$game" "$assets" "$out" letterboxed
  echo "both runs passed in $((SECONDS - start)) s; screenshots in $out/plain and $out/letterboxed"
  exit 0
fi

shots=$out/$phase
mkdir -p "$shots"
export SDL_RENDER_DRIVER=software
red="r > 170 && g < 120 && b < 120"
white="r > 200 && g > 200 && b > 200"
# At least N pixels of a screenshot region meet the condition.
at_least() { (($(count_pixels "$2" "$3" "$4") >= $1)); }  # n shot region condition
crosshair_only_at() {  # shot region-at region-behind
  at_least 101 "$1" "$2" "$red" && ! at_least 10 "$1" "$3" "$red"
}

if [[ $phase == plain ]]; then
  start_xvfb 800x600
else
  start_xvfb 1280x720
  # Full screen fills a screen of another size only under a window manager.
  start_window_manager matchbox-window-manager -use_titlebar no
fi

start_game
game_window "$game_pid" >/dev/null

if [[ $phase == plain ]]; then
  # The logo fades in over 100 frames and stays for 100 more: a second or so each, longer on a
  # busy machine.
  wait_for_picture 1-splash 800x600+0+0 "$assets/images/logo.png" 30
  expect_pixel 1-splash 20 20 "r + g + b < 30" "black around the logo"

  wait_for_picture 2-title 800x600+0+0 "$assets/images/menu.jpg" 30
  expect_pixel 2-title 768 30 "r > 150 && g < 90 && b < 90" "the red close box"
  expect_pixel 2-title 400 150 "b > r + 60" "blue sky"

  xdotool mousemove 650 475 click 1
  wait_for_pixel 3-briefing 20 20 "r + g + b == 0" "the black briefing"
  expect_pixel 3-briefing 700 550 "r + g + b == 0" "the black briefing"
  # "level_1" centred on (360, 200): white letters, 20 pixels apart.
  wait_for_shot 3-briefing "white text where LEVEL 1 belongs" at_least 101 3-briefing 140x32+290+184 "$white"

  # The balloons start below the screen and need over a second to reach its upper half, so the
  # red there is the crosshair's.
  xdotool click 1
  wait_for_pixel 4-level 400 80 "b > r + 60" "blue sky"
  xdotool mousemove 200 150
  wait_for_shot 4-level "the crosshair at the pointer (200, 150)" at_least 101 4-level 60x60+170+120 "$red"
  xdotool mousemove 600 150
  wait_for_shot 5-level-moved "the crosshair following the pointer to (600, 150)" \
    crosshair_only_at 5-level-moved 60x60+570+120 60x60+170+120

  xdotool key Escape
  wait_for_picture 6-pause 800x600+0+0 "$assets/images/menupause.jpg" 30
  expect_pixel 6-pause 768 30 "r > 150 && g < 90 && b < 90" "the red close box"

  # Enter counts while held (down, a pause, up); still held in the briefing, it ends that too.
  xdotool keydown Return
  sleep 0.2  # the key held
  xdotool keyup Return
  wait_for_pixel 7-level-again 400 80 "b > r + 60" "blue sky"
  xdotool key Escape
  wait_for_picture 8-pause-again 800x600+0+0 "$assets/images/menupause.jpg" 30

  xdotool mousemove 775 22 click 1
else
  # 800 x 600 scaled by 1.2 to 960 x 720, centred: black bars 160 pixels wide on each side.
  letterbox 0 0 1280 720
  wait_for_picture 1-title "$picture" "$assets/images/menu.jpg" 30
  expect_pixel 1-title 60 360 "r + g + b == 0" "the black bar on the left"
  expect_pixel 1-title 1220 360 "r + g + b == 0" "the black bar on the right"
  expect_pixel 1-title $((160 + 768 * 6 / 5)) $((30 * 6 / 5)) "r > 150 && g < 90 && b < 90" \
    "the red close box"
  xdotool mousemove $((160 + 650 * 6 / 5)) $((475 * 6 / 5)) click 1
  wait_for_pixel 2-briefing 640 100 "r + g + b == 0" "the black briefing"
  wait_for_shot 2-briefing "white text where LEVEL 1 belongs" at_least 101 2-briefing 168x38+508+221 "$white"
  xdotool keydown Escape
  sleep 0.2  # the key held
  xdotool keyup Escape
  wait_for_picture 3-pause "$picture" "$assets/images/menupause.jpg" 30
  xdotool key Escape
fi

expect_game_exit 0 "$phase"
echo "$phase: passed, exit code 0"
