#!/usr/bin/env bash
# A real session recorded and replayed, on an 800 x 600 Xvfb screen with real X input (xdotool):
#   1. cloudpop --record --trace: the web address on the menu clicked (a stand-in xdg-open takes
#      it), Play, a level with clicks all over the sky, Escape to the pause screen, Back to game,
#      more clicks, Escape, the close box;
#   2. cloudpop-sim --replay of that recording writes the real game's trace byte for byte;
#   3. cloudpop --replay --trace shows it in the window, at its pace, while the player's own clicks
#      and keys go to the window and change nothing: the same trace again, exit code 0;
#   4. cloudpop --replay ended by SIGTERM: exit code 0, its trace ends with `end 0`.
# Every wait is for a condition: the window, the frames the recording has reached (it is written
# at least once a second), the program's end.
# Usage: recorded_game_xvfb.sh CLOUDPOP CLOUDPOP_SIM OUTPUT_DIR; exit status 77 (skipped) without
# xvfb-run or xdotool.
set -euo pipefail
game=$1 sim=$2 out=$3
if [[ ${4:-} != inside ]]; then
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  rm -rf "$out"
  mkdir -p "$out/opener"
  exec xvfb-run -a -s "-screen 0 800x600x24" bash "$0" "$game" "$sim" "$out" inside
fi

export SDL_RENDER_DRIVER=software
printf '#!/bin/sh\necho "$1" >>"%s"\n' "$out/opened.txt" >"$out/opener/xdg-open"
chmod +x "$out/opener/xdg-open"
export PATH="$out/opener:$PATH"
pid=
fail() {
  echo "FAILED: $*" >&2
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  exit 1
}

# Waits (up to a minute) until the recording has reached frame $1.
wait_for_frame() {
  local deadline=$((SECONDS + 60))
  until grep -q "^frame $1\$" "$out/session.cloudpop" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "the recording never reached frame $1"
    kill -0 "$pid" 2>/dev/null || fail "the game ended before frame $1"
    sleep 0.1
  done
}
# The frame the recording has reached.
frame_now() { grep '^frame ' "$out/session.cloudpop" | tail -n 1 | cut -d' ' -f2; }
wait_for_window() {
  local deadline=$((SECONDS + 60))
  until xdotool search --name '^Cloudpop v1\.0_demo$' >/dev/null 2>&1; do
    ((SECONDS < deadline)) || fail "no window"
    sleep 0.1
  done
}
# Waits (up to `seconds`) for the game to end; its exit code must be 0.
wait_for_exit() {
  local deadline=$((SECONDS + $1)) status=0
  while kill -0 "$pid" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "the game did not end within $1 s"
    sleep 0.1
  done
  wait "$pid" || status=$?
  ((status == 0)) || fail "exit code $status: $(cat "$out/stderr.txt")"
  pid=
}

# Clicks where a green balloon was a moment ago, as the game's trace shows (it reaches the file
# every few frames): inside its hit box, which runs from 20 to 80 scaled pixels right of its x and
# 20 to 185 below its y, with room for the balloon's rise meanwhile.
click_on_balloon() {
  local at
  at=$(grep '^draw images/baloon2anim.png' "$out/game.trace" | tail -n 40 |
    awk '$4 > 150 && $4 < 420 { x = int($3 + 45); y = int($4 + 80) } END { if (x) print x, y }')
  [[ -n $at ]] || at="400 300"
  xdotool mousemove $at click 1
}

# 1. The recorded session. The splash lasts 425 frames; a few frames after each input let the
# game take it before the next.
"$game" --record "$out/session.cloudpop" --trace "$out/game.trace" 2>"$out/stderr.txt" &
pid=$!
wait_for_window
wait_for_frame 440
xdotool mousemove 730 590 click 1
wait_for_frame $(($(frame_now) + 20))
xdotool mousemove 650 475 click 1
wait_for_frame $(($(frame_now) + 20))
xdotool click 1
for _ in $(seq 12); do
  wait_for_frame $(($(frame_now) + 30))
  click_on_balloon
done
wait_for_frame $(($(frame_now) + 20))
xdotool key Escape
wait_for_frame $(($(frame_now) + 20))
xdotool mousemove 650 475 click 1
wait_for_frame $(($(frame_now) + 20))
xdotool click 1
for _ in $(seq 6); do
  wait_for_frame $(($(frame_now) + 30))
  click_on_balloon
done
wait_for_frame $(($(frame_now) + 20))
xdotool key Escape
wait_for_frame $(($(frame_now) + 20))
xdotool mousemove 775 22 click 1
wait_for_exit 30
[[ $(tail -n 1 "$out/session.cloudpop") == end ]] || fail "the recording does not end with end"
grep -q '^url ' "$out/game.trace" || fail "the web link was not taken"
grep -q '^pointer hide' "$out/game.trace" || fail "no level was played"
# A hit adds 30 to 80 points to the score; an escaped green balloon takes 30 away.
awk '/^frame / { if (last != "" && $6 > last) hit = 1; last = $6 } END { exit !hit }' "$out/game.trace" ||
  fail "no click hit a balloon"
frames=$(grep -c '^frame ' "$out/game.trace")

# 2. The headless replay.
"$sim" --replay "$out/session.cloudpop" >"$out/sim.trace" || fail "cloudpop-sim --replay failed"
cmp "$out/game.trace" "$out/sim.trace" || fail "cloudpop-sim's replay differs from the game's trace"

# 3. The replay in the window, with the player clicking and pressing keys meanwhile.
start=$SECONDS
"$game" --replay "$out/session.cloudpop" --trace "$out/window.trace" 2>"$out/stderr.txt" &
pid=$!
wait_for_window
for _ in 1 2 3; do
  xdotool mousemove 650 475 click 1 key Escape key Return
done
wait_for_exit 300
cmp "$out/game.trace" "$out/window.trace" || fail "the window's replay differs from the game's trace"
replayed=$((SECONDS - start))
# At the recorded pace: not much faster than the recorded frames at 85 a second.
((replayed * 85 >= frames * 8 / 10)) || fail "$frames frames replayed in $replayed s"

# 4. SIGTERM during a replay.
"$game" --replay "$out/session.cloudpop" --trace "$out/terminated.trace" 2>"$out/stderr.txt" &
pid=$!
wait_for_window
kill -TERM "$pid"
wait_for_exit 30
[[ $(tail -n 1 "$out/terminated.trace") == "end 0" ]] || fail "the replay ended by SIGTERM has no end 0"
echo "recorded $frames frames, replayed byte for byte by cloudpop-sim and in the window ($replayed s)"
