#!/usr/bin/env bash
# The real game on a virtual X screen: its window opens with the game's title at 800 x 600 and a
# termination request ends it with exit code 0. Without any display it says so in one line on
# standard error and exits with 1.
# usage: display_smoke.sh path/to/cloudpop
set -euo pipefail
game=$1
. "$(dirname "$0")/../support/x_session.sh"
skip_without Xvfb xdotool xwininfo import stream
shots=$x_session_dir

# No display at all.
code=0
err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$game" 2>&1 >/dev/null) || code=$?
((code == 1)) || fail "without a display the exit code is $code, not 1"
(($(printf '%s\n' "$err" | wc -l) == 1)) || fail "more than one line on standard error: $err"
[[ $err == "cloudpop: cannot open the display: "* ]] || fail "unexpected message: $err"

"$game" --version | grep -q '^cloudpop ' || fail "--version"
"$game" --help | grep -q -- '--windowed' || fail "--help"

# On an 800 x 600 screen, full screen.
start_xvfb 800x600
SDL_RENDER_DRIVER=software start_game
window=$(game_window "$game_pid")
geometry=$(window_geometry "$window")
[[ $geometry == *" 800x600" ]] || fail "window is ${geometry#* }"
# Past the display's opening, into the game: the splash's logo fading in.
wait_for_pixel splash 400 250 "r + g + b > 60" "the splash's logo"
kill -TERM "$game_pid"
expect_game_exit 0 "SIGTERM"
echo "window $window ${geometry#* }, exit code 0"
echo "PASS"
