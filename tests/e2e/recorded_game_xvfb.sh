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
# Xvfb or xdotool.
set -euo pipefail
game=$1 sim=$2 shots=$3
. "$(dirname "$0")/../support/x_session.sh"
skip_without Xvfb xdotool xprop xwininfo
rm -rf "$shots"
mkdir -p "$shots/opener"
start_xvfb 800x600

export SDL_RENDER_DRIVER=software
printf '#!/bin/sh\necho "$1" >>"%s"\n' "$shots/opened.txt" >"$shots/opener/xdg-open"
chmod +x "$shots/opener/xdg-open"
export PATH="$shots/opener:$PATH"

recording_at_frame() { grep -q "^frame $1\$" "$shots/session.cloudpop" 2>/dev/null || process_ended "$game_pid"; }
# Waits (up to a minute) until the recording has reached frame $1.
wait_for_frame() {
  wait_until 60 recording_at_frame "$1" || fail "the recording never reached frame $1"
  process_ended "$game_pid" && fail "the game ended before frame $1"
  return 0
}
# The frame the recording has reached.
frame_now() { grep '^frame ' "$shots/session.cloudpop" | tail -n 1 | cut -d' ' -f2; }
# Lets the game take the last input: a few frames more.
let_frames_pass() { wait_for_frame $(($(frame_now) + $1)); }

# Clicks where a green balloon was a moment ago, as the game's trace shows (it reaches the file
# every few frames): inside its hit box, which runs from 20 to 80 scaled pixels right of its x and
# 20 to 185 below its y, with room for the balloon's rise meanwhile.
click_on_balloon() {
  local at
  at=$(grep '^draw images/baloon2anim.png' "$shots/game.trace" | tail -n 40 |
    awk '$4 > 150 && $4 < 420 { x = int($3 + 45); y = int($4 + 80) } END { if (x) print x, y }')
  [[ -n $at ]] || at="400 300"
  xdotool mousemove $at click 1
}

# Play (or Back to game on the pause screen), the briefing, a level with clicks on balloons, and
# Escape to the pause screen.
play_round() {  # clicks
  xdotool mousemove 650 475 click 1
  let_frames_pass 20
  xdotool click 1
  for _ in $(seq "$1"); do
    let_frames_pass 30
    click_on_balloon
  done
  let_frames_pass 20
  xdotool key Escape
  let_frames_pass 20
}

# 1. The recorded session. The splash lasts 425 frames; a few frames after each input let the
# game take it before the next.
start_game --record "$shots/session.cloudpop" --trace "$shots/game.trace"
game_window "$game_pid" >/dev/null
wait_for_frame 440
xdotool mousemove 730 590 click 1
let_frames_pass 20
play_round 12
play_round 6
xdotool mousemove 775 22 click 1
expect_game_exit 0 "the recorded session"
[[ $(tail -n 1 "$shots/session.cloudpop") == end ]] || fail "the recording does not end with end"
grep -q '^url ' "$shots/game.trace" || fail "the web link was not taken"
grep -q '^pointer hide' "$shots/game.trace" || fail "no level was played"
# A hit adds 30 to 80 points to the score; an escaped green balloon takes 30 away.
awk '/^frame / { if (last != "" && $6 > last) hit = 1; last = $6 } END { exit !hit }' "$shots/game.trace" ||
  fail "no click hit a balloon"
frames=$(grep -c '^frame ' "$shots/game.trace")

# 2. The headless replay.
"$sim" --replay "$shots/session.cloudpop" >"$shots/sim.trace" || fail "cloudpop-sim --replay failed"
cmp "$shots/game.trace" "$shots/sim.trace" || fail "cloudpop-sim's replay differs from the game's trace"

# 3. The replay in the window, with the player clicking and pressing keys meanwhile.
start=$SECONDS
start_game --replay "$shots/session.cloudpop" --trace "$shots/window.trace"
game_window "$game_pid" >/dev/null
for _ in 1 2 3; do
  xdotool mousemove 650 475 click 1 key Escape key Return
done
expect_game_exit 0 "the replay in the window" 300
cmp "$shots/game.trace" "$shots/window.trace" || fail "the window's replay differs from the game's trace"
replayed=$((SECONDS - start))
# At the recorded pace: not much faster than the recorded frames at 85 a second.
((replayed * 85 >= frames * 8 / 10)) || fail "$frames frames replayed in $replayed s"

# 4. SIGTERM during a replay.
start_game --replay "$shots/session.cloudpop" --trace "$shots/terminated.trace"
game_window "$game_pid" >/dev/null
kill -TERM "$game_pid"
expect_game_exit 0 "SIGTERM during a replay"
[[ $(tail -n 1 "$shots/terminated.trace") == "end 0" ]] || fail "the replay ended by SIGTERM has no end 0"
echo "recorded $frames frames, replayed byte for byte by cloudpop-sim and in the window ($replayed s)"
