#!/usr/bin/env bash
# The real cloudpop under Xvfb, driven by real X input, against faults of its environment:
#   - a close request (the window manager's close message) or SIGTERM on the splash, the title
#     menu, a briefing and a level: exit code 0, within a few seconds;
#   - no browser (a PATH without xdg-open): the two links at the bottom of the menu clicked, the
#     menu goes on, nothing on standard error, no zombie process left; and the same clicks with a
#     stand-in xdg-open do reach it, with the two addresses;
#   - a burst of clicks on one link starts the stand-in at most once a second.
# Usage: environment_faults_xvfb.sh CLOUDPOP SEND_CLOSE WORK_DIR
# Exit status 77 (skipped) without Xvfb, xdotool or ImageMagick.
set -euo pipefail
game=$1 send_close=$2 shots=$3
. "$(dirname "$0")/../support/x_session.sh"
skip_without Xvfb xdotool xprop xwininfo import stream
mkdir -p "$shots"
start_xvfb 800x600
export SDL_RENDER_DRIVER=software
window=

# Starts the game with its trace (the links it was asked to open are in it) and finds its window.
start() {  # [the game's PATH]
  PATH=${1:-$PATH} start_game --trace "$shots/game.trace"
  window=$(game_window "$game_pid")
}

wait_for_menu() { wait_for_pixel menu 768 30 "r > 150 && g < 90 && b < 90" "the menu's red close box"; }

to_briefing() {
  wait_for_menu
  xdotool mousemove 650 475 click 1
  wait_for_pixel briefing 20 20 "r + g + b == 0" "the black briefing"
}

to_level() {
  to_briefing
  xdotool click 1
  wait_for_pixel level 400 80 "b > r + 60" "the level's blue sky"
}

# Ends the game with a close request or SIGTERM; it must go within 5 s, with exit code 0.
end_with() {  # close|term screen
  if [[ $1 == close ]]; then "$send_close" "$window"; else kill -TERM "$game_pid"; fi
  expect_game_exit 0 "$1 on the $2" 5
  echo "$1 on the $2: exit code 0"
}

for ending in close term; do
  start
  # The logo fading in.
  wait_for_pixel splash 400 250 "r + g + b > 60" "the splash's logo"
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

# No browser: only the game's own folder on the PATH. Each link clicked twice, at a player's pace.
click_links() {
  wait_for_menu
  for _ in 1 2; do
    xdotool mousemove 720 590 click 1
    sleep 0.3
    xdotool mousemove 160 500 click 1
    sleep 0.3
  done
}
urls_asked() { (($(grep -c '^url ' "$shots/game.trace" 2>/dev/null) >= $1)); }
no_zombies() { ! pgrep --runstates Z --parent "$game_pid" >/dev/null; }
empty=$shots/no-browser
mkdir -p "$empty"
start "$empty"
click_links
wait_until 30 urls_asked 4 || fail "no browser: the game took $(grep -c '^url ' "$shots/game.trace") of the 4 clicks on links"
wait_until 30 no_zombies || fail "no browser: $(pgrep --count --runstates Z --parent "$game_pid") zombie processes"
process_ended "$game_pid" && fail "no browser: the game ended"
shot no-browser
pixel_is no-browser 768 30 "r > 150 && g < 90 && b < 90" || fail "no browser: the menu went away"
[[ ! -s $shots/game-stderr.txt ]] || fail "no browser: standard error says $(cat "$shots/game-stderr.txt")"
end_with close "menu after the links, without a browser"

# A stand-in browser opener that notes what it was asked to open: the clicks do reach it.
opener=$(stand_in_opener "$shots")
addresses_opened() { sort -u "$shots/opened.txt" 2>/dev/null | wc -l; }
both_opened() { (($(addresses_opened) >= 2)); }
rm -f "$shots/opened.txt"
start "$opener:/usr/bin:/bin"
click_links
wait_until 30 both_opened || true
end_with term "menu after the links, with a stand-in browser"
opened=$(addresses_opened)
((opened == 2)) || fail "the stand-in xdg-open was asked for $opened addresses, not 2: $(cat "$shots/opened.txt" 2>/dev/null)"
echo "links: $(wc -l <"$shots/opened.txt") openings of the two addresses with a browser, none and no harm without"

# A burst of 30 clicks on one link, one every 30 ms: the opener starts at most once a second.
rm -f "$shots/opened.txt"
start "$opener:/usr/bin:/bin"
wait_for_menu
began=$(date +%s%N)
xdotool mousemove 160 500 click --repeat 30 --delay 30 1
lasted=$((($(date +%s%N) - began) / 1000000))
# Until the openings seen stop growing for half a second.
seen=-1
for _ in $(seq 100); do
  now=$(wc -l <"$shots/opened.txt" 2>/dev/null || echo 0)
  ((now > 0 && now == seen)) && break
  seen=$now
  sleep 0.5
done
end_with term "menu after a burst of clicks on a link"
allowed=$((lasted / 1000 + 1))
((seen >= 1 && seen <= allowed)) || fail "a burst of 30 clicks in $lasted ms started the opener $seen times, not 1 to $allowed"
echo "a burst of 30 clicks on a link in $lasted ms: the opener started $seen times"
