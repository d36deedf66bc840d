#!/usr/bin/env bash
# Under Wine, the real platform's console line reaches standard output as exactly the text, CR
# and LF (Windows' text-mode output would turn that LF into a second CR LF), and the program ends
# with exit code 0. The probe runs the game's program entry around a stand-in game that writes the
# line the game writes when the player is the best; SDL's dummy video driver needs no display.
# Usage: console_line.sh CONSOLE_LINE_PROBE_EXE
set -uo pipefail
probe=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine_env.sh"

out=$wine_work/stdout
status=0
SDL_VIDEODRIVER=dummy "$wine" "$probe" >"$out" 2>"$wine_work/stderr" || status=$?
[ "$status" = 0 ] || { echo "FAILED: exit code $status: $(cat "$wine_work/stderr")"; exit 1; }
if ! cmp -s "$out" <(printf 'You are the best\r\n'); then
  echo "FAILED: standard output was not the one line ending in CR LF:"
  od -c "$out" | head -n 10
  exit 1
fi
echo "PASS: $(od -An -c "$out" | tr -s ' ')"
