# Sourced by the desktop tests: real X servers and a window manager, started on free display
# numbers and waited for on conditions; everything started here is ended on exit, by its own id.
#   start_xvfb WIDTHxHEIGHT          an Xvfb screen; sets DISPLAY
#   start_xorg_dummy CONFIG          Xorg with the dummy video driver (modes, RandR, monitors)
#   start_openbox                    openbox, waited for until it manages the screen
#   wait_until SECONDS COMMAND...    runs COMMAND until it succeeds; fails after SECONDS
#   window_of PID                    the top-level window of a process (waits for it)
#   fail MESSAGE                     ends the test

started_pids=()
x_session_dir=$(mktemp -d)
stop_started() {
  local pid
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${started_pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$x_session_dir"
}
trap stop_started EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# The server writes its display number to the file once it accepts connections.
x_server_ready() { [[ -s $1 ]]; }

start_x_server() {  # number-file command...
  local numbers=$1
  shift
  "$@" &
  started_pids+=($!)
  wait_until 60 x_server_ready "$numbers" || fail "$1 did not start"
  export DISPLAY=:$(cat "$numbers")
}

start_xvfb() {
  local numbers=$x_session_dir/xvfb-display
  start_x_server "$numbers" Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$numbers" 2>/dev/null
}

start_xorg_dummy() {
  local numbers=$x_session_dir/xorg-display
  mkdir -p "$x_session_dir/xorg.conf.d"
  # No virtual terminal is switched and no input device of the machine is taken: xdotool's XTEST
  # input serves.
  start_x_server "$numbers" Xorg -config "$1" -configdir "$x_session_dir/xorg.conf.d" \
    -novtswitch -sharevts -noreset -nolisten tcp -logfile "$x_session_dir/xorg.log" \
    -displayfd 3 3>"$numbers" 2>/dev/null
}

window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

start_openbox() {
  openbox --sm-disable >/dev/null 2>&1 &
  started_pids+=($!)
  wait_until 30 window_manager_running || fail "openbox did not start"
}

visible_window_of() {
  xdotool search --all --onlyvisible --pid "$1" 2>/dev/null | head -n 1
}

has_visible_window() { [[ -n $(visible_window_of "$1") ]]; }

window_of() {
  wait_until 30 has_visible_window "$1" || fail "no visible window of process $1"
  visible_window_of "$1"
}
