#!/usr/bin/env bash
# The real cloudpop under Xvfb, driven by real X input, against faults of its environment:
#   - a close request (the window manager's close message) or SIGTERM on the splash, the title
#     menu, a briefing and a level: exit code 0, within a few seconds;
#   - no browser (a PATH without xdg-open): the two links at the bottom of the menu clicked, the
#     menu goes on, nothing on standard error, no zombie process left; and the same clicks with a
#     stand-in xdg-open do reach it, with the two addresses;
#   - a burst of clicks on one link starts the stand-in at most once a second.
# Usage: environment_faults_xvfb.sh CLOUDPOP SEND_CLOSE WORK_DIR
# Exit status 77 (skipped) without xvfb-run, xdotool or ImageMagick's import.
set -euo pipefail
game=$1 send_close=$2 work=$3

if [[ -z ${CLOUDPOP_FAULTS_ON_DISPLAY:-} ]]; then
  for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  mkdir -p "$work"
  # -noreset: the server would otherwise reset as each game leaves, refusing the next one meanwhile.
  CLOUDPOP_FAULTS_ON_DISPLAY=1 exec xvfb-run -a -s "-screen 0 800x600x24 -noreset" bash "$0" "$@"
fi

export SDL_RENDER_DRIVER=software
pid= window=
fail() {
  echo "FAILED: $*" >&2
  [[ -n $pid ]] && kill -9 "$pid" 2>/dev/null
  exit 1
}

# "R G B" of one screen pixel.
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 rgb:- | od -An -tu1; }
# Waits (up to a limit that only a hang reaches) until the pixel meets the awk condition.
wait_for_pixel() {  # x y condition what
  local rgb
  for _ in $(seq 150); do
    rgb=$(pixel "$1" "$2")
    echo "$rgb" | awk "{ r = \$1; g = \$2; b = \$3 } $3 { ok = 1 } END { exit !ok }" && return 0
    sleep 0.1
  done
  fail "never saw $4 at ($1, $2); last $rgb"
}
wait_for_menu() { wait_for_pixel 768 30 "r > 150 && g < 90 && b < 90" "the menu's red close box"; }

start() {  # [env assignments...]
  env "$@" "$game" >"$work/stdout.txt" 2>"$work/stderr.txt" &
  pid=$!
  for _ in $(seq 100); do
    window=$(xdotool search --name '^Cloudpop v1\.0_demo$' 2>/dev/null | head -n 1) && [[ -n $window ]] && break
    sleep 0.1
  done
  [[ -n $window ]] || fail "no window titled Cloudpop v1.0_demo"
}

to_briefing() {
  wait_for_menu
  xdotool mousemove 650 475 click 1
  wait_for_pixel 20 20 "r + g + b == 0" "the black briefing"
}

to_level() {
  to_briefing
  xdotool click 1
  wait_for_pixel 400 80 "b > r + 60" "the level's blue sky"
}

# Ends the game with a close request or SIGTERM; it must go within 5 s, with exit code 0.
end_with() {  # close|term screen
  if [[ $1 == close ]]; then "$send_close" "$window"; else kill -TERM "$pid"; fi
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$1 on the $2: the game was still running 5 s later"
  local status=0
  wait "$pid" || status=$?
  pid=
  ((status == 0)) || fail "$1 on the $2: exit code $status (standard error: $(cat "$work/stderr.txt"))"
  echo "$1 on the $2: exit code 0"
}

for ending in close term; do
  start
  sleep 1
  end_with "$ending" splash
  start
  wait_for_menu
  end_with "$ending" menu
  start
  to_briefing
  end_with "$ending" briefing
  start
  to_level
  end_with "$ending" level
done

# No browser: only the game's own folder on the PATH. Each link clicked twice.
click_links() {
  wait_for_menu
  for _ in 1 2; do
    xdotool mousemove 720 590 click 1
    sleep 0.3
    xdotool mousemove 160 500 click 1
    sleep 0.3
  done
}
empty=$work/no-browser
mkdir -p "$empty"
start PATH="$empty"
click_links
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "no browser: the game ended"
pixel 768 30 | awk '{ exit !($1 > 150 && $2 < 90 && $3 < 90) }' || fail "no browser: the menu went away"
zombies=$(ps -o stat= --ppid "$pid" | grep -c Z || true)
((zombies == 0)) || fail "no browser: $zombies zombie processes"
[[ ! -s $work/stderr.txt ]] || fail "no browser: standard error says $(cat "$work/stderr.txt")"
end_with close "menu after the links, without a browser"

# A stand-in browser opener that notes what it was asked to open: the clicks do reach it.
opener=$work/opener
mkdir -p "$opener"
printf '#!/bin/sh\necho "$1" >>"%s"\n' "$work/opened.txt" >"$opener/xdg-open"
chmod +x "$opener/xdg-open"
rm -f "$work/opened.txt"
start PATH="$opener:/usr/bin:/bin"
click_links
sleep 1
end_with term "menu after the links, with a stand-in browser"
opened=$(sort -u "$work/opened.txt" 2>/dev/null | wc -l)
((opened == 2)) || fail "the stand-in xdg-open was asked for $opened addresses, not 2: $(cat "$work/opened.txt" 2>/dev/null)"
echo "links: $(wc -l <"$work/opened.txt") openings of the two addresses with a browser, none and no harm without"

# A burst of 30 clicks on one link, one every 30 ms: the opener starts at most once a second.
rm -f "$work/opened.txt"
start PATH="$opener:/usr/bin:/bin"
wait_for_menu
began=$(date +%s%N)
xdotool mousemove 160 500 click --repeat 30 --delay 30 1
lasted=$((($(date +%s%N) - began) / 1000000))
# Until the openings seen stop growing for half a second.
seen=-1
for _ in $(seq 100); do
  now=$(wc -l <"$work/opened.txt" 2>/dev/null || echo 0)
  ((now > 0 && now == seen)) && break
  seen=$now
  sleep 0.5
done
end_with term "menu after a burst of clicks on a link"
allowed=$((lasted / 1000 + 1))
((seen >= 1 && seen <= allowed)) || fail "a burst of 30 clicks in $lasted ms started the opener $seen times, not 1 to $allowed"
echo "a burst of 30 clicks on a link in $lasted ms: the opener started $seen times"
