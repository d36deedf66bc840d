#!/usr/bin/env bash
# cloudpop.exe under Wine on an 800 x 600 Xvfb screen without a window manager, driven by real X
# input (xdotool): its window opens at 800 x 600, the logo splash gives way to the title menu
# (screenshot kept in OUTPUT_DIR), a click on the menu's close box ends the game with exit code 0,
# and nothing was written to standard output on the way. With as_from_explorer=1 in the
# environment, the game is started as Explorer and shortcuts start it, in a console of its own
# (Wine's start, whose console is an X window of conhost.exe): no console window stays once the
# title menu shows.
# Usage: game_xvfb.sh CLOUDPOP_EXE ASSETS_DIR OUTPUT_DIR
# Exit status 77 (skipped) when Wine, Xvfb, xdotool, xwininfo or ImageMagick is missing.
set -uo pipefail
exe=$1 assets=$2 out=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [[ ${4:-} != inner ]]; then
  for tool in Xvfb xdotool xwininfo import compare; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  . "$here/wine_env.sh"
  mkdir -p "$out"
  rm -f "$out"/*.png "$out"/*.txt
  export wine
  # Its own process, so that the X session ends (with the game) before the Wine prefix goes.
  bash "$0" "$exe" "$assets" "$out" inner
  exit $?
fi

set -e
. "$here/../support/x_session.sh"
shots=$out
start_xvfb 800x600
geometry_is() { window_sized "$window" 800x600; }

# start_game runs $game: here Wine, given the executable (through Wine's start as from Explorer).
# The game's software renderer; standard output to a file, since Wine decorates a terminal.
game=$wine
export SDL_RENDER_DRIVER=software
if [[ ${as_from_explorer:-} == 1 ]]; then
  start_game start /wait /unix "$exe"
else
  start_game "$exe"
fi
window=$(game_window "$game_pid")
# Created with Wine's frame and caption, the window then goes full screen on the 800 x 600 screen.
wait_until 30 geometry_is || fail "the window is $(window_geometry "$window"), not 800x600"
echo "window $window: $(window_geometry "$window")"

# The splash lasts five seconds; then the title menu's picture fills the screen.
wait_for_picture title 800x600+0+0 "$assets/images/menu.jpg" 60
process_ended "$game_pid" && fail "the game ended before the title menu"
geometry_is || fail "on the title menu the window is $(window_geometry "$window"), not 800x600"
if [[ ${as_from_explorer:-} == 1 ]]; then
  consoles=$(xwininfo -root -tree | grep -c '("conhost.exe" ') || true
  ((consoles == 0)) || fail "a console window beside the game: $(xwininfo -root -tree | grep conhost)"
  echo "started as from Explorer, in a console of its own: no console window beside the game"
fi
echo "title menu on the screen (difference $(difference title 800x600+0+0 "$assets/images/menu.jpg") from menu.jpg); screenshot $out/title.png"

xdotool mousemove 775 22
sleep 0.3  # the pointer on the close box a moment before the press, as a player's would be
xdotool click 1
expect_game_exit 0 "the close box"
[[ ! -s $out/game-stdout.txt ]] || fail "unexpected standard output: $(od -c "$out/game-stdout.txt" | head -n 5)"
echo "the close box ended the game with exit code 0"
echo "PASS"
