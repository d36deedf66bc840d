#!/usr/bin/env bash
# The renderer the game draws with, on an Xvfb screen (whose OpenGL is Mesa's, drawn by the
# processor): SDL's software renderer where OpenGL is drawn by the processor, OpenGL where a GPU
# draws it, without loading OpenGL at all on a machine without a GPU device; SDL_RENDER_DRIVER
# still chooses OpenGL.
# usage: renderer_choice.sh path/to/renderer_probe
set -euo pipefail
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit 77; }
. "$(dirname "$0")/../support/x_session.sh"
probe=$1
start_xvfb 800x600

field() { awk -v key="$1" '$1 == key { $1 = ""; print substr($0, 2) }'; }
chosen=$(env -u SDL_RENDER_DRIVER "$probe") || fail "the display did not open"
forced=$(SDL_RENDER_DRIVER=opengl "$probe") || fail "the display did not open with OpenGL"
echo "default: $(echo "$chosen" | tr '\n' ' ')"
echo "SDL_RENDER_DRIVER=opengl: $(echo "$forced" | tr '\n' ' ')"

[[ $(field renderer <<<"$forced") == opengl ]] || fail "SDL_RENDER_DRIVER=opengl did not give OpenGL"
expected=opengl
[[ $(field drawn_by_processor <<<"$forced") == 1 ]] && expected=software
[[ $(field renderer <<<"$chosen") == "$expected" ]] ||
  fail "OpenGL here is $(field opengl <<<"$forced"), yet the game chose $(field renderer <<<"$chosen")"
# Loading a software OpenGL driver only to read its name would cost more memory than the game.
if [[ ! -e /dev/dri ]]; then
  [[ $(field opengl_driver_loaded <<<"$chosen") == 0 ]] || fail "OpenGL was loaded on a machine without a GPU device"
fi
echo "PASS: the game draws with $expected"
