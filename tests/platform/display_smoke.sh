#!/usr/bin/env bash
# The real game on a virtual X screen: its window opens with the game's title at 800 x 600 and a
# termination request ends it with exit code 0. Without any display it says so in one line on
# standard error and exits with 1.
# usage: display_smoke.sh path/to/cloudpop
set -u
game=$1
for tool in xvfb-run xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
fail() { echo "FAIL: $*"; exit 1; }

# No display at all.
err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$game" 2>&1 >/dev/null); code=$?
[ "$code" = 1 ] || fail "without a display the exit code is $code, not 1"
[ "$(printf '%s\n' "$err" | wc -l)" = 1 ] || fail "more than one line on standard error: $err"
case "$err" in "cloudpop: cannot open the display: "*) ;; *) fail "unexpected message: $err" ;; esac

"$game" --version | grep -q '^cloudpop ' || fail "--version"
"$game" --help | grep -q -- '--windowed' || fail "--help"

# On an 800 x 600 screen, full screen.
inner=$(mktemp)
cat >"$inner" <<'INNER'
set -u
SDL_RENDER_DRIVER=software "$1" & pid=$!
for _ in $(seq 100); do
  window=$(xdotool search --name '^Cloudpop v1\.0_demo$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "FAIL: no window titled Cloudpop v1.0_demo"; kill $pid; exit 1; }
geometry=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$geometry" = 800x600 ] || { echo "FAIL: window is $geometry"; kill $pid; exit 1; }
sleep 1.5  # past the display's opening, into the game
kill -TERM $pid
wait $pid; code=$?
[ "$code" = 0 ] || { echo "FAIL: exit code $code after SIGTERM"; exit 1; }
echo "window $window $geometry, exit code $code"
INNER
xvfb-run -a -s "-screen 0 800x600x24" bash "$inner" "$game"; code=$?
rm -f "$inner"
[ "$code" = 0 ] || exit 1
echo "PASS"
