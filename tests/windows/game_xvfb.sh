#!/usr/bin/env bash
# cloudpop.exe under Wine on an 800 x 600 Xvfb screen without a window manager, driven by real X
# input (xdotool): its window opens at 800 x 600, the logo splash gives way to the title menu
# (screenshot kept in OUTPUT_DIR), a click on the menu's close box ends the game with exit code 0,
# and nothing was written to standard output on the way.
# Usage: game_xvfb.sh CLOUDPOP_EXE ASSETS_DIR OUTPUT_DIR
# Exit status 77 (skipped) when Wine, xvfb-run, xdotool, xwininfo or ImageMagick is missing.
set -uo pipefail
game=$1 assets=$2 out=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ "${4:-}" != inner ]; then
  for tool in xvfb-run xdotool xwininfo import compare; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  . "$here/wine_env.sh"
  mkdir -p "$out"
  rm -f "$out"/*.png "$out"/*.txt
  export wine
  xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp" bash "$0" "$game" "$assets" "$out" inner
  exit $?
fi

fail() {
  echo "FAILED: $*" >&2
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

# Root-mean-square difference (0 to 1) between the screen and one of the game's pictures.
difference() { compare -metric RMSE "$1" "$assets/images/$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/'; }

# The game's software renderer; standard output to a file, since Wine decorates a terminal.
SDL_RENDER_DRIVER=software "$wine" "$game" >"$out/stdout.txt" 2>"$out/stderr.txt" &
pid=$!

window=
for _ in $(seq 600); do
  window=$(xdotool search --name '^Cloudpop v1\.0_demo$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the game ended before its window opened: $(cat "$out/stderr.txt")"
  sleep 0.1
done
[ -n "$window" ] || fail "no window titled Cloudpop v1.0_demo within a minute"
geometry() { xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
# Created with Wine's frame and caption, the window then goes full screen on the 800 x 600 screen.
for _ in $(seq 300); do
  [ "$(geometry)" = 800x600 ] && break
  sleep 0.1
done
[ "$(geometry)" = 800x600 ] || fail "the window is $(geometry), not 800x600"
echo "window $window: $(geometry)"

# The splash lasts five seconds; then the title menu's picture fills the screen.
d=1
for _ in $(seq 150); do
  import -window root "$out/title.png"
  d=$(difference "$out/title.png" menu.jpg)
  awk "BEGIN { exit !($d < 0.06) }" && break
  kill -0 "$pid" 2>/dev/null || fail "the game ended before the title menu"
  sleep 0.2
done
awk "BEGIN { exit !($d < 0.06) }" || fail "the screen never showed the title menu (difference $d)"
[ "$(geometry)" = 800x600 ] || fail "on the title menu the window is $(geometry), not 800x600"
echo "title menu on the screen (difference $d from menu.jpg); screenshot $out/title.png"

kill -0 "$pid" 2>/dev/null || fail "the game ended on its own"
xdotool mousemove 775 22
sleep 0.3
xdotool click 1
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the close box did not end the game"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "exit code $status (stderr: $(cat "$out/stderr.txt"))"
[ ! -s "$out/stdout.txt" ] || fail "unexpected standard output: $(od -c "$out/stdout.txt" | head -n 5)"
echo "the close box ended the game with exit code 0"
echo "PASS"
