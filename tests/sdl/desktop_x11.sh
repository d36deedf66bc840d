#!/usr/bin/env bash
# The game as a desktop citizen on Xorg with the dummy video driver (real modes, RandR and two
# monitors), played with real X input; screenshots kept in OUTPUT_DIR for people to look at.
#   one 1280 x 1024 monitor under openbox: full screen covers it at its own mode, the picture
#     letterboxed; the mode is unchanged while the game runs, after it quits and after SIGKILL;
#   the same without a window manager: the window still covers the monitor from its origin, and
#   again after Alt+Enter to a window and back;
#   two monitors, the game's (the main one) at 1024,0: full screen covers that monitor
#     letterboxed; Alt+Enter to a window and back leaves the briefing (level and score) as it was,
#     and in a level keeps the pointer (and the crosshair) on the same point of the picture;
#     quitting exits with 0 and both monitors are on at their modes;
#   minimised (xdotool windowminimize) the game takes under 2 % of a core over 5 s, and once
#     restored it draws again;
#   a 1280 x 800 laptop screen: full screen covers it letterboxed, black bars left and right, and
#     the briefing's text, the head-up display's font at the same scale, is at least 12 pixels tall.
# usage: desktop_x11.sh CLOUDPOP ASSETS_DIR OUTPUT_DIR
set -euo pipefail
game=$1 assets=$2 shots=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/x_session.sh"
skip_without Xorg openbox xrandr xdotool xwininfo xprop import compare stream
[[ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]] || { echo "skipped: no Xorg dummy video driver"; exit 77; }
mkdir -p "$shots"
rm -f "$shots"/*.png "$shots"/*.txt
menu=$assets/images/menu.jpg pause=$assets/images/menupause.jpg

# The monitors as "geometry name" lines, e.g. "1280/339x1024/271+1024+0 DUMMY1".
monitors() { xrandr --listmonitors | tail -n +2 | awk '{ print $3, $4 }' | sort; }
same_desktop() {  # what
  [[ $(monitors) == "$desktop" ]] || fail "$1: the monitors are now $(monitors | tr '\n' ';'), not $(tr '\n' ';' <<<"$desktop")"
}

start_xorg_dummy "$here/xorg-dummy.conf"
echo "Xorg with the dummy driver on $DISPLAY"

# --- One monitor, under openbox.
xrandr --output DUMMY0 --mode 1280x1024 --pos 0x0 --primary
desktop=$(monitors)
start_openbox
openbox_pid=${started_pids[-1]}
letterbox 0 0 1280 1024
start_game
window=$(window_of "$game_pid")
wait_for_geometry "$window" "0,0 1280x1024" "one monitor, openbox"
wait_for_picture 1-one-monitor "$picture" "$menu" 30
(($(count_pixels 1-one-monitor 1280x32+0+0 "r + g + b > 0") == 0)) || fail "1-one-monitor: no black bar above the picture"
same_desktop "while the game runs"
xdotool key Escape
expect_game_exit 0 "Escape on the title menu"
same_desktop "after the game quit"

start_game
window=$(window_of "$game_pid")
wait_for_geometry "$window" "0,0 1280x1024" "one monitor, openbox, again"
wait_for_picture 2-before-sigkill "$picture" "$menu" 30
kill -KILL "$game_pid"
expect_game_exit 137 "SIGKILL"
same_desktop "after SIGKILL"
echo "one monitor: covered at its own mode; unchanged after quitting and after SIGKILL"

# --- The same monitor without a window manager.
kill "$openbox_pid"
wait "$openbox_pid" || true
start_game
window=$(window_of "$game_pid")
wait_for_geometry "$window" "0,0 1280x1024" "no window manager"
wait_for_picture 3-no-window-manager "$picture" "$menu" 30
# Alt+Enter to a window and back, each placed by the game itself.
xdotool key alt+Return
wait_until 30 window_sized "$window" 800x600 || fail "no 800 x 600 window after Alt+Enter without a window manager ($(window_geometry "$window"))"
xdotool key alt+Return
wait_for_geometry "$window" "0,0 1280x1024" "Alt+Enter back to full screen without a window manager"
wait_for_picture 3-no-window-manager-again "$picture" "$menu" 30
xdotool key Escape
expect_game_exit 0 "Escape on the title menu without a window manager"
same_desktop "after the game quit without a window manager"
echo "no window manager: the window covers the monitor from its origin, after Alt+Enter twice too"

# --- Two monitors: the main one at 1024,0.
xrandr --addmode DUMMY1 1280x1024 2>/dev/null || true
xrandr --output DUMMY0 --mode 1024x768 --pos 0x0 --output DUMMY1 --mode 1280x1024 --pos 1024x0 --primary
desktop=$(monitors)
start_openbox
letterbox 1024 0 1280 1024
start_game
window=$(window_of "$game_pid")
wait_for_geometry "$window" "1024,0 1280x1024" "two monitors"
wait_for_picture 4-two-monitors "$picture" "$menu" 30
read -r x y < <(at 650 475)
xdotool mousemove "$x" "$y" click 1
wait_until 10 black_at 5-briefing 100 520 || fail "5-briefing: Play did not lead to the briefing"
full_picture=$picture full_scale=$scale

# to_window SHOT and to_full_screen SHOT: Alt+Enter, waited for until the window has its new
# place; the screenshot is taken there, and picture and scale follow the window.
to_window() {
  xdotool key alt+Return
  wait_until 30 window_sized "$window" 800x600 || fail "$1: no 800 x 600 window after Alt+Enter ($(window_geometry "$window"))"
  local wx wy
  read -r wx wy _ < <(window_geometry "$window" | tr ',' ' ')
  scale=1 picture=800x600+$wx+$wy
  shot "$1"
}
to_full_screen() {
  xdotool key alt+Return
  wait_for_geometry "$window" "1024,0 1280x1024" "$1: Alt+Enter back to full screen"
  picture=$full_picture scale=$full_scale
  shot "$1"
}
# Takes the second shot anew: the same pixels as the first in the region?
same_pixels() {  # shot shot region
  shot "$2"
  local d
  d=$(compare -metric RMSE "$shots/$1.png[$3]" "$shots/$2.png[$3]" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
  awk "BEGIN { exit !($d < 0.01) }"
}

# The briefing holds still, showing the level and the score: after Alt+Enter twice it shows the
# same, pixel for pixel. The window's new size is in place before the game's next frame fills it,
# so each check waits for that frame.
to_window 5-briefing-windowed
wait_for_picture 5-briefing-windowed "$picture" "$shots/5-briefing.png[$full_picture]" 10
to_full_screen 5-briefing-again
wait_until 10 same_pixels 5-briefing 5-briefing-again "$picture" ||
  fail "5-briefing-again: not the same picture as 5-briefing"

# In the level the pointer stays on the same point of the picture, both ways, and the crosshair
# with it.
xdotool click 1
wait_until 10 sky_at 6-level 400 80 || fail "6-level: the level did not start"
read -r x y < <(at 200 150)
xdotool mousemove "$x" "$y"
expect_pointer 200 150 "in the level"
crosshair_at 6-level 200 150
to_window 7-level-windowed
expect_pointer 200 150 "after Alt+Enter to a window"
wait_until 10 sky_at 7-level-windowed 400 80 || fail "7-level-windowed: no level"
crosshair_at 7-level-windowed 200 150
to_full_screen 8-level-again
expect_pointer 200 150 "after Alt+Enter back to full screen"
wait_until 10 sky_at 8-level-again 400 80 || fail "8-level-again: no level"
crosshair_at 8-level-again 200 150

# Escape held pauses the level; Escape on the pause screen quits.
xdotool keydown Escape
sleep 0.2
xdotool keyup Escape
wait_for_picture 9-pause "$picture" "$pause" 10
xdotool key Escape
expect_game_exit 0 "quitting after Alt+Enter twice on two monitors"
same_desktop "after the game quit on two monitors"
echo "two monitors: the main one covered, Alt+Enter twice kept the level and the pointer, exit code 0"

# --- Minimised in a level: the game goes on, but draws nothing and sleeps between frames.
start_game
window=$(window_of "$game_pid")
wait_for_geometry "$window" "1024,0 1280x1024" "two monitors, again"
wait_for_picture 10-menu "$picture" "$menu" 30
read -r x y < <(at 650 475)
xdotool mousemove "$x" "$y" click 1
wait_until 10 black_at 11-briefing 100 520 || fail "11-briefing: Play did not lead to the briefing"
xdotool click 1
wait_until 10 sky_at 12-level 400 80 || fail "12-level: the level did not start"
xdotool windowminimize "$window"
unmapped() { xwininfo -id "$window" | grep -q IsUnMapped; }
wait_until 30 unmapped || fail "the window was not minimised"
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
before=$(cpu_ticks) since=$(date +%s%N)
sleep 5  # the span measured
share=$(awk -v t="$(($(cpu_ticks) - before))" -v hz="$(getconf CLK_TCK)" -v ns="$(($(date +%s%N) - since))" \
  'BEGIN { printf "%.2f", 100 * t / hz / (ns / 1e9) }')
echo "minimised in a level: $share % of a core over 5 s"
awk "BEGIN { exit !($share < 2) }" || fail "minimised, the game took $share % of a core"
xdotool windowactivate "$window"
wait_for_geometry "$window" "1024,0 1280x1024" "restored"
wait_until 10 sky_at 13-restored 400 80 || fail "13-restored: the level is not drawn again"
# Drawn anew, not an old frame: the balloons have moved since the level was last drawn.
moved=$(compare -metric RMSE "$shots/12-level.png[$picture]" "$shots/13-restored.png[$picture]" null: 2>&1 |
  sed 's/.*(\(.*\))/\1/' || true)
awk "BEGIN { exit !($moved > 0.01) }" || fail "13-restored: the same frame as before minimising"
kill -TERM "$game_pid"
expect_game_exit 0 "SIGTERM after restoring"
echo "minimised: under 2 % of a core; drawn again once restored"

# --- A 1280 x 800 laptop screen: the picture scaled by 4/3, black bars left and right.
xrandr --addmode DUMMY0 1280x800 2>/dev/null || true
xrandr --output DUMMY1 --off --output DUMMY0 --mode 1280x800 --pos 0x0 --primary
desktop=$(monitors)
letterbox 0 0 1280 800
start_game
window=$(window_of "$game_pid")
wait_for_geometry "$window" "0,0 1280x800" "a 1280 x 800 screen"
wait_for_picture 14-1280x800 "$picture" "$menu" 30
for bar in 100x800+0+0 100x800+1180+0; do
  (($(count_pixels 14-1280x800 "$bar" "r + g + b > 0") == 0)) || fail "14-1280x800: no black bar at $bar"
done
read -r x y < <(at 650 475)
xdotool mousemove "$x" "$y" click 1
wait_until 10 black_at 15-briefing-1280x800 100 520 || fail "15-briefing-1280x800: Play did not lead to the briefing"
# The rows from the first to the last with a glyph's bright core in a region of a screenshot.
text_rows() {  # shot region(WxH+X+Y)
  stream -map rgb -storage-type char -extract "$2" "$shots/$1.png" - | od -An -v -tu1 -w3 |
    awk -v width="${2%%x*}" '$1 + $2 + $3 > 450 { row = int(n / width); if (first == "") first = row; last = row }
      { n++ } END { print first == "" ? 0 : last - first + 1 }'
}
# "LEVEL 1", centred on (360, 200) of the picture: glyphs of the 32-pixel font cells, the same as
# the score's at the top right of a level, here on black where they can be measured.
read -r x y < <(at 280 170)
level_text=$(awk -v s="$scale" 'BEGIN { printf "%dx%d", 160 * s, 60 * s }')+$x+$y
rows=$(text_rows 15-briefing-1280x800 "$level_text")
((rows >= 12)) || fail "15-briefing-1280x800: the text is $rows pixels tall, under 12"
kill -TERM "$game_pid"
expect_game_exit 0 "SIGTERM at 1280 x 800"
echo "1280 x 800: covered letterboxed at $picture, the text $rows pixels tall"
