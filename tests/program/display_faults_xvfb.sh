#!/usr/bin/env bash
# The real game against X displays that cannot serve it, on Xvfb servers of its own, one row a
# case: the exit code and the one line on standard error naming the display and the reason, or the
# title menu where the game must still work:
#   - an 8-bit screen, a screen number the display does not have, a server that refuses the game
#     (no authorisation): exit 1 and our line;
#   - OpenGL asked for by name on a display without GLX: the software renderer draws instead;
#   - the X server killed mid-level: "cloudpop: lost the connection to the display :N", exit 1;
#     the session's recording and trace are kept to that moment, the trace ending with `stopped`,
#     and cloudpop-sim's replay of the recording writes the same trace.
# Displays that cannot be reached at all are in program_messages.sh, which needs no X server.
# Usage: display_faults_xvfb.sh CLOUDPOP CLOUDPOP_SIM WORK_DIR
# Exit status 77 (skipped) without Xvfb, xauth, xdotool or ImageMagick.
set -euo pipefail
. "$(dirname "$0")/../support/x_session.sh"
skip_without Xvfb xauth xdotool import
game=$1 sim=$2 shots=$3
rm -rf "$shots"
mkdir -p "$shots"
export LC_ALL=C

# An Xvfb of one 800 x 600 screen of DEPTH bits with more server options; sets DISPLAY and
# xvfb_pid.
start_xvfb_with() {  # depth [options...]
  local numbers depth=$1
  shift
  numbers=$(mktemp -p "$x_session_dir")
  start_x_server "$numbers" Xvfb -displayfd 3 -screen 0 "800x600x$depth" -nolisten tcp -noreset "$@"
  xvfb_pid=${started_pids[-1]}
}

# The menu's red close box, top right of the picture (full screen on an 800 x 600 screen).
menu_shows() { shot "$1" && (($(count_pixels "$1" 16x16+760+22 "r > 150 && g < 90 && b < 90") > 100)); }
briefing_shows() { shot "$1" && (($(count_pixels "$1" 40x40+0+0 "r + g + b == 0") == 1600)); }
level_shows() { shot "$1" && (($(count_pixels "$1" 40x40+380+60 "b > r + 60") > 1000)); }

# Runs the game to its end on the current DISPLAY (with the environment assignments given) and
# checks its exit code and its one line on standard error.
expect_line() {  # label code line-regex [assignments...]
  local label=$1 code=$2 line=$3
  shift 3
  : >"$shots/game-stderr.txt"
  env "$@" "$game" >>"$shots/game-stdout.txt" 2>>"$shots/game-stderr.txt" &
  game_pid=$!
  started_pids+=("$game_pid")
  expect_game_exit "$code" "$label"
  { [[ $(wc -l <"$shots/game-stderr.txt") == 1 ]] && grep -Eq -- "$line" "$shots/game-stderr.txt"; } ||
    fail "$label: standard error is not one line matching $line: $(head -c 300 "$shots/game-stderr.txt")"
  echo "ok ($label): exit code $code, $(cat "$shots/game-stderr.txt")"
}

# Runs the game until its title menu shows, then ends it with SIGTERM (exit code 0).
expect_menu() {  # label [assignments...]
  local label=$1
  shift
  : >"$shots/game-stderr.txt"
  env "$@" "$game" >>"$shots/game-stdout.txt" 2>>"$shots/game-stderr.txt" &
  game_pid=$!
  started_pids+=("$game_pid")
  wait_until 60 menu_shows menu || fail "$label: the title menu never showed ($(tail -n 3 "$shots/game-stderr.txt"))"
  kill -TERM "$game_pid"
  expect_game_exit 0 "$label"
  echo "ok ($label): the title menu showed"
}

start_xvfb_with 8
expect_line "an 8-bit screen" 1 \
  "^cloudpop: cannot open the display: the display $DISPLAY has 8-bit colour; the game needs 15-bit colour or more\$"
expect_line "a screen the display does not have" 1 \
  "^cloudpop: cannot open the display: the display $DISPLAY.1 has no screen 1\$" DISPLAY="$DISPLAY.1"

# A server that admits only the holders of its cookie.
cookies=$x_session_dir/cookies
: >"$cookies"
xauth -q -f "$cookies" add :0 . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
start_xvfb_with 24 -auth "$cookies"
expect_line "a server that refuses the game" 1 \
  "^cloudpop: cannot open the display: the X server at $DISPLAY refused the connection: \"Authorization required[^\"]*\"\$" \
  XAUTHORITY=/dev/null

start_xvfb_with 24 -extension GLX
expect_menu "OpenGL asked for on a display without GLX" SDL_RENDER_DRIVER=opengl

# The X server killed mid-level: the connection's loss is the game's own line, and what the game
# recorded and traced until then is kept.
start_xvfb_with 24
: >"$shots/game-stderr.txt"
recording=$shots/killed.cloudpop trace=$shots/killed.trace
start_game --record "$recording" --trace "$trace"
wait_until 60 menu_shows menu || fail "the title menu never showed"
xdotool mousemove 650 475 click 1
wait_until 30 briefing_shows briefing || fail "the briefing never showed"
xdotool click 1
wait_until 30 level_shows level || fail "the level never showed"
kill "$xvfb_pid"
expect_game_exit 1 "the X server killed mid-level"
grep -Eqx "cloudpop: lost the connection to the display $DISPLAY" "$shots/game-stderr.txt" ||
  fail "the X server killed mid-level: standard error says $(head -c 300 "$shots/game-stderr.txt")"
[[ $(wc -l <"$shots/game-stderr.txt") == 1 ]] || fail "the X server killed mid-level: more than our line: $(head -c 300 "$shots/game-stderr.txt")"
[[ $(tail -n 1 "$trace") == stopped ]] || fail "the X server killed mid-level: the trace ends with $(tail -n 1 "$trace" | head -c 100)"
"$sim" --replay "$recording" >"$shots/killed-replay.trace" || fail "the X server killed mid-level: cloudpop-sim cannot replay the recording"
# The replay shows all the game did; it may also finish the frame the game was presenting when
# its server went, whose frame record is then the replay's alone.
kept=$(($(wc -l <"$trace") - 1))
cmp <(head -n "$kept" "$trace") <(head -n "$kept" "$shots/killed-replay.trace") ||
  fail "the X server killed mid-level: the recording's replay differs from the game's trace"
beyond=$(tail -n +"$((kept + 1))" "$shots/killed-replay.trace" | tr '\n' '|')
[[ $beyond =~ ^(frame [^|]*\|)?stopped\|$ ]] ||
  fail "the X server killed mid-level: the replay goes on beyond the game's trace: ${beyond:0:200}"
echo "ok (the X server killed mid-level): exit code 1, $(cat "$shots/game-stderr.txt"); $(grep -c '^frame ' "$trace") frames recorded and traced"
