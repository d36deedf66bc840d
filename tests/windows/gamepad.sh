#!/usr/bin/env bash
# Under Wine, the Windows build's real SDL backend takes a gamepad as the game's mouse and keys:
# the probe plugs in a virtual pad inside the process and prints what the game receives from
# each control, which must be exactly the lines below. SDL's dummy video driver needs no display;
# with it no window has the keyboard's focus, without which SDL hands a game no pad input.
# Usage: gamepad.sh GAMEPAD_PROBE_EXE
set -uo pipefail
probe=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine_env.sh"

expected="A: 1 click
right trigger: 1 click
Start: Enter held
Start let go: Enter let go
B: 1 Escape
Back: 1 Escape
sticks inside the dead zone: the pointer stays
full push right: the pointer moves right at full speed
pulled out holding Start: Enter let go"
out=$wine_work/stdout
status=0
SDL_VIDEODRIVER=dummy SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1 "$wine" "$probe" >"$out" 2>"$wine_work/stderr" ||
  status=$?
[ "$status" = 0 ] || { echo "FAILED: exit code $status: $(cat "$wine_work/stderr")"; exit 1; }
if ! diff <(echo "$expected") <(tr -d '\r' <"$out"); then
  echo "FAILED: the game received other input from the pad (above: expected <, received >); $(cat "$wine_work/stderr")"
  exit 1
fi
echo "PASS: $(grep 'full push' "$wine_work/stderr")"
