# Sourced, after x_session.sh, by the tests that record a session of the real game (Linux or
# Windows) and replay it: a session played with real X input (xdotool), each input given once the
# recording shows the game has taken the last one, and the checks of what the game's own trace
# shows of it. The game runs as $game_pid, writing its recording to $recording and its trace to
# $trace (both read here as they are written).
#   play_session    the web address on the menu, Play, a level with clicks on balloons, Escape to
#                   the pause screen, Back to game, more clicks, Escape, the close box
#   check_session   the recording is complete and the trace shows the link, a level and a hit

# Set by the test and by x_session.sh's start_game.
declare -g recording trace game_pid

recording_at_frame() { grep -q "^frame $1\$" "$recording" 2>/dev/null || process_ended "$game_pid"; }
# Waits (up to a minute) until the recording has reached frame $1.
wait_for_frame() {
  wait_until 60 recording_at_frame "$1" || fail "the recording never reached frame $1"
  process_ended "$game_pid" && fail "the game ended before frame $1"
  return 0
}
# The frame the recording has reached.
frame_now() { grep '^frame ' "$recording" | tail -n 1 | cut -d' ' -f2; }
# Lets the game take the last input: a few frames more.
let_frames_pass() { wait_for_frame $(($(frame_now) + $1)); }

# Clicks where a green balloon was a moment ago, as the game's trace shows (it reaches the file
# every few frames): inside its hit box, which runs from 20 to 80 scaled pixels right of its x and
# 20 to 185 below its y, with room for the balloon's rise meanwhile.
click_on_balloon() {
  local at x y
  at=$(grep '^draw images/baloon2anim.png' "$trace" | tail -n 40 |
    awk '$4 > 150 && $4 < 420 { x = int($3 + 45); y = int($4 + 80) } END { if (x) print x, y }')
  [[ -n $at ]] || at="400 300"
  read -r x y <<<"$at"
  xdotool mousemove "$x" "$y" click 1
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

# The splash lasts 425 frames; a few frames after each input let the game take it before the next.
play_session() {
  wait_for_frame 440
  xdotool mousemove 730 590 click 1
  let_frames_pass 20
  play_round 12
  play_round 6
  xdotool mousemove 775 22 click 1
}

check_session() {
  [[ $(tail -n 1 "$recording") == end ]] || fail "the recording does not end with end"
  grep -q '^url ' "$trace" || fail "the web link was not taken"
  grep -q '^pointer hide' "$trace" || fail "no level was played"
  # A hit adds 30 to 80 points to the score; an escaped green balloon takes 30 away.
  awk '/^frame / { if (last != "" && $6 > last) hit = 1; last = $6 } END { exit !hit }' "$trace" ||
    fail "no click hit a balloon"
}
