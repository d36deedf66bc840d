#!/usr/bin/env bash
# A real session of cloudpop.exe under Wine, recorded and replayed on Linux: on an 800 x 600 Xvfb
# screen without a window manager, played with real X input (xdotool) with --record and --trace
# (the web address on the menu, two rounds of a level with clicks on balloons and a pause between,
# the close box); the Linux cloudpop-sim's replay of that recording writes the trace cloudpop.exe
# wrote, byte for byte.
# Usage: recorded_game_xvfb.sh CLOUDPOP_EXE LINUX_CLOUDPOP_SIM OUTPUT_DIR
# Exit status 77 (skipped) when Wine, Xvfb or xdotool is missing.
set -uo pipefail
exe=$1 sim=$2 shots=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [[ ${4:-} != inner ]]; then
  for tool in Xvfb xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  . "$here/wine_env.sh"
  rm -rf "$shots"
  mkdir -p "$shots"
  export wine
  # Its own process, so that the X session ends (with the game) before the Wine prefix goes.
  bash "$0" "$exe" "$sim" "$shots" inner
  exit $?
fi

set -e
. "$here/../support/x_session.sh"
. "$here/../support/recorded_session.sh"
start_xvfb 800x600
# Wine's browser launcher hands web addresses to the desktop's opener.
PATH="$(stand_in_opener "$shots"):$PATH"
recording=$shots/session.cloudpop trace=$shots/game.trace
# Files are handed to the Windows program by their Windows names.
windows_path() { winepath -w "$1" 2>/dev/null; }

# start_game runs $game: here Wine, given the executable; with the game's software renderer.
game=$wine
export SDL_RENDER_DRIVER=software
start_game "$exe" \
  --record "$(windows_path "$recording")" --trace "$(windows_path "$trace")"
game_window "$game_pid" >/dev/null
play_session
expect_game_exit 0 "the recorded session"
check_session

"$sim" --replay "$recording" >"$shots/sim.trace" || fail "cloudpop-sim --replay failed: $(head -c 300 "$shots/sim.trace")"
cmp "$trace" "$shots/sim.trace" || fail "the Linux cloudpop-sim's replay differs from cloudpop.exe's trace"
echo "cloudpop.exe recorded $(grep -c '^frame ' "$trace") frames; the Linux cloudpop-sim replayed them byte for byte"
