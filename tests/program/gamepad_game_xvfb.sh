#!/usr/bin/env bash
# A level played by a gamepad alone, on an 800 x 600 Xvfb screen: gamepad_session_driver runs the
# real game on the real SDL backend with a virtual pad plugged in inside the process, recording
# and tracing (--windowed --record --trace): Start through the title menu and the briefing, the
# stick pushing the crosshair, A for a shot, B to the pause screen and B again to quit. The
# trace must show each, and cloudpop-sim --replay of the recording must write it byte for byte.
# Usage: gamepad_game_xvfb.sh DRIVER CLOUDPOP_SIM OUTPUT_DIR; exit status 77 (skipped) without
# Xvfb or xdotool.
set -euo pipefail
game=$1 sim=$2 shots=$3
. "$(dirname "$0")/../support/x_session.sh"
skip_without Xvfb xdotool
rm -rf "$shots"
mkdir -p "$shots"
start_xvfb 800x600

export SDL_RENDER_DRIVER=software
# With no window manager the window need not have the keyboard's focus, without which SDL hands a
# game no pad input.
export SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1
recording=$shots/session.cloudpop trace=$shots/game.trace

# The driver waits on the game's trace for each step of the pad's play (a minute at most each).
start_game "$recording" "$trace"
game_window "$game_pid" >/dev/null
expect_game_exit 0 "the game played by the pad" 300

[[ $(tail -n 1 "$recording") == end ]] || fail "the recording does not end with end"
[[ $(tail -n 1 "$trace") == "end 0" ]] || fail "the trace does not end with end 0"
grep -q '^pointer hide' "$trace" || fail "Start played no level"
grep -q '^draw images/menupause.jpg' "$trace" || fail "B showed no pause screen"
# The crosshair left the picture's centre, by the pad alone, and a shot went off where it was.
awk '/^draw images\/prisel.png/ && $3 > 500 { moved = 1 } END { exit !moved }' "$trace" ||
  fail "the stick did not move the crosshair"
grep -q '^draw images/greenanim.png' "$trace" || fail "A fired no shot"

"$sim" --replay "$recording" >"$shots/sim.trace" || fail "cloudpop-sim --replay failed"
cmp "$trace" "$shots/sim.trace" || fail "cloudpop-sim's replay differs from the game's trace"
echo "played by the pad: $(grep -c '^frame ' "$trace") frames, replayed byte for byte by cloudpop-sim"
