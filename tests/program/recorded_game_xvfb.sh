#!/usr/bin/env bash
# A real session recorded and replayed, on an 800 x 600 Xvfb screen with real X input (xdotool):
#   1. cloudpop --record --trace: the web address on the menu clicked (a stand-in xdg-open takes
#      it), Play, a level with clicks all over the sky, Escape to the pause screen, Back to game,
#      more clicks, Escape, the close box;
#   2. cloudpop-sim --replay of that recording writes the real game's trace byte for byte;
#   3. cloudpop --replay --trace shows it in the window, at its pace, while the player's own clicks
#      and keys go to the window and change nothing: the same trace again, exit code 0;
#   4. cloudpop --replay ended by SIGTERM: exit code 0, its trace ends with `end 0`;
#   5. cloudpop --record ended by each of SIGTERM, SIGINT and SIGHUP once its window shows: exit
#      code 0, the recording ended as at a quit (`end`) and the trace with `end 0`.
# Every wait is for a condition: the window, the frames the recording has reached (it is written
# at least once a second), the program's end.
# Usage: recorded_game_xvfb.sh CLOUDPOP CLOUDPOP_SIM OUTPUT_DIR; exit status 77 (skipped) without
# Xvfb or xdotool.
set -euo pipefail
game=$1 sim=$2 shots=$3
. "$(dirname "$0")/../support/x_session.sh"
skip_without Xvfb xdotool xprop xwininfo
rm -rf "$shots"
mkdir -p "$shots"
start_xvfb 800x600

export SDL_RENDER_DRIVER=software
PATH="$(stand_in_opener "$shots"):$PATH"

. "$(dirname "$0")/../support/recorded_session.sh"
recording=$shots/session.cloudpop trace=$shots/game.trace

# 1. The recorded session.
start_game --record "$recording" --trace "$trace"
game_window "$game_pid" >/dev/null
play_session
expect_game_exit 0 "the recorded session"
check_session
frames=$(grep -c '^frame ' "$trace")

# 2. The headless replay.
"$sim" --replay "$recording" >"$shots/sim.trace" || fail "cloudpop-sim --replay failed"
cmp "$trace" "$shots/sim.trace" || fail "cloudpop-sim's replay differs from the game's trace"

# 3. The replay in the window, with the player clicking and pressing keys meanwhile.
start=$SECONDS
start_game --replay "$recording" --trace "$shots/window.trace"
game_window "$game_pid" >/dev/null
for _ in 1 2 3; do
  xdotool mousemove 650 475 click 1 key Escape key Return
done
expect_game_exit 0 "the replay in the window" 300
cmp "$trace" "$shots/window.trace" || fail "the window's replay differs from the game's trace"
replayed=$((SECONDS - start))
# At the recorded pace: not much faster than the recorded frames at 85 a second.
((replayed * 85 >= frames * 8 / 10)) || fail "$frames frames replayed in $replayed s"

# 4. SIGTERM during a replay.
start_game --replay "$recording" --trace "$shots/terminated.trace"
game_window "$game_pid" >/dev/null
kill -TERM "$game_pid"
expect_game_exit 0 "SIGTERM during a replay"
[[ $(tail -n 1 "$shots/terminated.trace") == "end 0" ]] || fail "the replay ended by SIGTERM has no end 0"
# 5. Signals from the system during a recorded session.
for signal in TERM INT HUP; do
  start_game --record "$shots/signalled.cloudpop" --trace "$shots/signalled.trace"
  game_window "$game_pid" >/dev/null
  kill -"$signal" "$game_pid"
  expect_game_exit 0 "SIG$signal during a recorded session"
  [[ $(tail -n 1 "$shots/signalled.cloudpop") == end ]] || fail "SIG$signal: the recording ends with $(tail -n 1 "$shots/signalled.cloudpop")"
  [[ $(tail -n 1 "$shots/signalled.trace") == "end 0" ]] || fail "SIG$signal: the trace ends with $(tail -n 1 "$shots/signalled.trace")"
done
echo "recorded $frames frames, replayed byte for byte by cloudpop-sim and in the window ($replayed s)"
