#!/usr/bin/env bash
# The real cloudpop under Xvfb, played with real X input (xdotool), its screens checked in
# screenshots (kept in OUTPUT_DIR for people to look at):
#   800 x 600, no window manager: splash, title, Play, briefing, a level with the crosshair on the
#     pointer, Escape to the pause screen, Enter held to play again, Escape, the close box, exit
#     code 0;
#   1280 x 720 with a window manager: the game letterboxed, Play clicked where it shows, the
#     briefing, Escape held, Escape on the pause screen, exit code 0.
# Usage: real_game_xvfb.sh CLOUDPOP ASSETS_DIR OUTPUT_DIR
# Exit status 77 (skipped) when xvfb-run, xdotool or ImageMagick's import is missing; the 1280 x 720
# run also needs matchbox-window-manager.
set -euo pipefail

game=$1 assets=$2 out=$3
phase=${4:-}

if [[ -z $phase ]]; then
  for tool in xvfb-run xdotool import; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  mkdir -p "$out"
  rm -f "$out"/*.png
  start=$SECONDS
  xvfb-run -a -s "-screen 0 800x600x24" bash "$0" "$game" "$assets" "$out" plain
  xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" "$game" "$assets" "$out" letterboxed
  echo "both runs passed in $((SECONDS - start)) s; screenshots in $out"
  exit 0
fi

export SDL_RENDER_DRIVER=software
fail() {
  echo "FAILED ($phase): $*" >&2
  [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null
  exit 1
}

shot() { import -window root "$out/$phase-$1.png"; }

# "R G B" of one screen pixel of a screenshot.
pixel() { stream -map rgb -storage-type char -extract "1x1+$2+$3" "$out/$phase-$1.png" - | od -An -tu1; }

# Pixels of a region (WxH+X+Y) of a screenshot for which the awk condition on r, g, b holds.
count_pixels() {
  stream -map rgb -storage-type char -extract "$2" "$out/$phase-$1.png" - | od -An -v -tu1 -w3 |
    awk "{ r = \$1; g = \$2; b = \$3 } $3 { n++ } END { print n + 0 }"
}

expect_pixel() {  # shot x y awk-condition what
  local rgb
  rgb=$(pixel "$1" "$2" "$3")
  echo "$rgb" | awk "{ r = \$1; g = \$2; b = \$3 } $4 { ok = 1 } END { exit !ok }" ||
    fail "$1: $5 at ($2, $3), found $rgb"
}

# Root-mean-square difference (0 to 1) between a screenshot region and a picture of the game.
difference() {  # shot picture [region-of-shot size-of-picture]
  local shotFile="$out/$phase-$1.png" picture="$assets/images/$2"
  [[ -n ${3:-} ]] && shotFile="$shotFile[$3]" && picture="$picture[$4]"
  compare -metric RMSE "$shotFile" "$picture" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true
}

# Takes screenshots until the screen region shows `picture`; fails after `seconds`.
wait_for_screen() {  # name picture seconds [region size]
  local deadline=$((SECONDS + $3)) d
  while ((SECONDS < deadline)); do
    shot "$1"
    d=$(difference "$1" "$2" "${4:-}" "${5:-}")
    awk "BEGIN { exit !($d < 0.06) }" && return 0
    sleep 0.2
  done
  fail "$1: the screen never showed $2 (last difference $d)"
}

if [[ $phase == letterboxed ]]; then
  # Full screen fills a screen of another size only under a window manager.
  matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
  manager=$!
  trap 'kill "$manager" 2>/dev/null' EXIT
fi

"$game" >"$out/$phase-stdout.txt" 2>"$out/$phase-stderr.txt" &
pid=$!
for _ in $(seq 50); do
  xdotool search --name '^Cloudpop v1\.0_demo$' >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool search --name '^Cloudpop v1\.0_demo$' >/dev/null || fail "no window titled Cloudpop v1.0_demo"

if [[ $phase == plain ]]; then
  # The logo fades in within 1.2 s and stays for 1.2 s more.
  wait_for_screen 1-splash logo.png 4
  expect_pixel 1-splash 20 20 "r + g + b < 30" "black around the logo"

  wait_for_screen 2-title menu.jpg 10
  expect_pixel 2-title 768 30 "r > 150 && g < 90 && b < 90" "the red close box"
  expect_pixel 2-title 400 150 "b > r + 60" "blue sky"

  xdotool mousemove 650 475 click 1
  sleep 0.5
  shot 3-briefing
  expect_pixel 3-briefing 20 20 "r + g + b == 0" "the black briefing"
  expect_pixel 3-briefing 700 550 "r + g + b == 0" "the black briefing"
  # "level_1" centred on (360, 200): white letters, 20 pixels apart.
  white=$(count_pixels 3-briefing 140x32+290+184 "r > 200 && g > 200 && b > 200")
  ((white > 100)) || fail "3-briefing: no white text where LEVEL 1 belongs ($white pixels)"

  # The balloons start below the screen and need over a second to reach its upper half, so the
  # red there is the crosshair's.
  xdotool click 1
  sleep 0.3
  xdotool mousemove 200 150
  sleep 0.2
  shot 4-level
  expect_pixel 4-level 400 80 "b > r + 60" "blue sky"
  red="r > 170 && g < 120 && b < 120"
  near=$(count_pixels 4-level 60x60+170+120 "$red")
  ((near > 100)) || fail "4-level: no crosshair at the pointer (200, 150) ($near red pixels)"
  xdotool mousemove 600 150
  sleep 0.2
  shot 5-level-moved
  near=$(count_pixels 5-level-moved 60x60+570+120 "$red")
  left=$(count_pixels 5-level-moved 60x60+170+120 "$red")
  ((near > 100 && left < 10)) ||
    fail "5-level-moved: the crosshair did not follow the pointer ($near red pixels at it, $left behind)"

  xdotool key Escape
  wait_for_screen 6-pause menupause.jpg 3
  expect_pixel 6-pause 768 30 "r > 150 && g < 90 && b < 90" "the red close box"

  # Enter counts while held (down, a pause, up); still held in the briefing, it ends that too.
  xdotool keydown Return
  sleep 0.2
  xdotool keyup Return
  sleep 0.2
  shot 7-level-again
  expect_pixel 7-level-again 400 80 "b > r + 60" "blue sky"
  xdotool key Escape
  wait_for_screen 8-pause-again menupause.jpg 3

  xdotool mousemove 775 22 click 1
else
  # 800 x 600 scaled by 1.2 to 960 x 720, centred: black bars 160 pixels wide on each side.
  region=960x720+160+0 size=960x720
  wait_for_screen 1-title menu.jpg 12 "$region" "$size"
  expect_pixel 1-title 60 360 "r + g + b == 0" "the black bar on the left"
  expect_pixel 1-title 1220 360 "r + g + b == 0" "the black bar on the right"
  expect_pixel 1-title $((160 + 768 * 6 / 5)) $((30 * 6 / 5)) "r > 150 && g < 90 && b < 90" \
    "the red close box"
  xdotool mousemove $((160 + 650 * 6 / 5)) $((475 * 6 / 5)) click 1
  sleep 0.5
  shot 2-briefing
  expect_pixel 2-briefing 640 100 "r + g + b == 0" "the black briefing"
  white=$(count_pixels 2-briefing 168x38+508+221 "r > 200 && g > 200 && b > 200")
  ((white > 100)) || fail "2-briefing: no white text where LEVEL 1 belongs ($white pixels)"
  xdotool keydown Escape
  sleep 0.2
  xdotool keyup Escape
  wait_for_screen 3-pause menupause.jpg 3 "$region" "$size"
  xdotool key Escape
fi

status=0
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the game did not end"
wait "$pid" || status=$?
((status == 0)) || fail "exit code $status (stderr: $(cat "$out/$phase-stderr.txt"))"
echo "$phase: passed, exit code 0"
