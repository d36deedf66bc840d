#!/usr/bin/env bash
# SIGTERM and SIGINT end the real game within a few seconds whatever it waits on, each sent once
# the game is stuck there, a table of cases:
#   - a replay read from a FIFO whose writer stalled (the game blocked reading it);
#   - a trace written into a FIFO whose reader stopped after its first bytes (blocked writing);
#   - an X server stopped with SIGSTOP under the game's window;
#   - a display whose socket accepts the connection and never answers.
# The game ends within 5 s (each time measured is printed), with exit code 0 where it could still
# end its run or 128 plus the signal's number where it was cut short; a recording it made replays
# (cut short: to its last whole record).
# Usage: quit_signals_xvfb.sh CLOUDPOP CLOUDPOP_SIM GOLDEN_RECORDING OUTPUT_DIR; exit status 77
# (skipped) without Xvfb, xdotool or python3.
set -euo pipefail
game=$1 sim=$2 golden=$3 shots=$4
. "$(dirname "$0")/../support/x_session.sh"
skip_without Xvfb xdotool python3
rm -rf "$shots"
mkdir -p "$shots"
start_xvfb 800x600
xvfb_pid=${started_pids[-1]}
export SDL_RENDER_DRIVER=software
most_ms=5000

# The game's main thread is in a read or write on PATH: the system keeps it waiting there.
blocked_on() {  # pid path
  local call fd
  read -r call fd _ <"/proc/$1/syscall" || return 1
  # 0 and 1 are x86-64's system call numbers of read and write.
  [[ $call == 0 || $call == 1 ]] && [[ $(readlink "/proc/$1/fd/$((fd))") == "$2" ]]
}
# Started here, ended after its case.
helper_pid=
start_helper() {
  "$@" &
  helper_pid=$!
  started_pids+=("$helper_pid")
}
# Cleared once ended, so that a case without a helper kills no pid the system may have reused.
stop_helper() {
  [[ -z $helper_pid ]] || kill "$helper_pid" 2>/dev/null || true
  helper_pid=
}

# A free display number: no socket and no lock file.
mute_display=
for ((n = 90; n < 190; ++n)); do
  [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]] && { mute_display=$n; break; }
done
mute_socket=/tmp/.X11-unix/X$mute_display
trap 'status=$?; rm -f "$mute_socket"; stop_started "$status"' EXIT
# Listens at the display's socket; names each connection in ACCEPTED; never answers one.
mute_server() {  # accepted
  exec python3 -c 'import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(8)
kept = []
while True:
    kept.append(server.accept()[0])
    open(sys.argv[2], "a").write("accepted\n")' "$mute_socket" "$1"
}

stuck_on_replay_fifo() {
  fifo=$shots/replay.fifo recording=
  mkfifo "$fifo"
  start_helper bash -c 'exec >"$2"; head -n 3000 "$1"; exec sleep 600' stalled "$golden" "$fifo"
  start_game --windowed --replay "$fifo" --trace "$shots/replay.trace"
  wait_until 60 blocked_on "$game_pid" "$fifo" || fail "the replay never waited on its FIFO"
}
stuck_on_trace_fifo() {
  fifo=$shots/trace.fifo recording=$shots/trace-fifo.recording
  mkfifo "$fifo"
  start_helper bash -c 'exec <"$1"; head -c 4096 >/dev/null; exec sleep 600' stalled "$fifo"
  start_game --windowed --record "$recording" --trace "$fifo"
  wait_until 60 blocked_on "$game_pid" "$fifo" || fail "the trace never waited on its FIFO"
}
stuck_on_stopped_x() {
  recording=$shots/stopped-x.recording
  start_game --windowed --record "$recording"
  game_window "$game_pid" >/dev/null
  kill -STOP "$xvfb_pid"
}
stuck_on_mute_display() {
  local accepted=$shots/accepted
  recording=
  rm -f "$accepted" "$mute_socket"
  start_helper mute_server "$accepted"
  wait_until 30 test -S "$mute_socket" || fail "the mute display's socket did not show"
  local display=$DISPLAY
  DISPLAY=:$mute_display
  start_game --windowed
  DISPLAY=$display
  wait_until 60 test -s "$accepted" || fail "the game never connected to the mute display"
}

failures=0
# case | what stops the game
cases=(
  "replay_fifo|a replay FIFO whose writer stalled"
  "trace_fifo|a trace FIFO nobody reads"
  "stopped_x|an X server stopped with SIGSTOP"
  "mute_display|a display that never answers"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name what <<<"$entry"
  for signal in TERM INT; do
    rm -f "$shots"/*.fifo
    "stuck_on_$name"
    start=$(date +%s%N)
    kill "-$signal" "$game_pid"
    wait_until 30 process_ended "$game_pid" || fail "$what, SIG$signal: the game did not end within 30 s"
    took=$((($(date +%s%N) - start) / 1000000))
    code=0
    wait "$game_pid" || code=$?
    [[ $name == stopped_x ]] && kill -CONT "$xvfb_pid"
    stop_helper
    cut_short=$((128 + $(kill -l "$signal")))
    echo "$what, SIG$signal: ended in $took ms, exit code $code"
    if ((took > most_ms)); then
      echo "FAILED: $what, SIG$signal: ended after $took ms, more than $most_ms" >&2
      failures=$((failures + 1))
    fi
    if ((code != 0 && code != cut_short)); then
      echo "FAILED: $what, SIG$signal: exit code $code, not 0 or $cut_short: $(tail -n 2 "$shots/game-stderr.txt")" >&2
      failures=$((failures + 1))
    fi
    if [[ -n $recording ]] && ! "$sim" --replay "$recording" --no-draw >/dev/null 2>"$shots/sim-stderr.txt"; then
      echo "FAILED: $what, SIG$signal: its recording does not replay: $(cat "$shots/sim-stderr.txt")" >&2
      failures=$((failures + 1))
    fi
  done
done
((failures == 0)) || fail "$failures failures"
echo "passed"
