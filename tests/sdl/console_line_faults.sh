#!/usr/bin/env bash
# "You are the best" written to a standard output that is closed, a pipe whose reader has gone,
# or a full device: the program still ends with exit code 0 (no death by SIGPIPE), on SDL's
# headless driver and, where Xvfb is installed, on a real X display, where a closed standard
# output must not become the display connection's descriptor.
# Usage: console_line_faults.sh CONSOLE_LINE_DRIVER
set -u
driver=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/x_session.sh"
failed=0
run() {  # label, then the command
  local label=$1
  shift
  timeout 60 "$@" 2>"$errors"
  local code=$?
  if [[ $code -ne 0 ]]; then
    echo "FAIL ($label): exit code $code$( ((code == 124)) && echo " (hung)")$( ((code > 128)) && echo " (signal $((code - 128)))"); standard error: $(head -c 400 "$errors")"
    failed=1
  else
    echo "ok ($label)"
  fi
}
errors=$x_session_dir/errors
for how in closed broken-pipe full; do
  run "dummy display, standard output $how" env SDL_VIDEODRIVER=dummy "$driver" "$how"
done
# The X server on a display number it chose itself: xvfb-run's search for a free one races with
# other servers starting at the same time.
if command -v Xvfb >/dev/null; then
  start_xvfb 800x600
  for how in closed broken-pipe full; do
    run "X display, standard output $how" env SDL_RENDER_DRIVER=software "$driver" "$how"
  done
else
  echo "no Xvfb: the X display runs are left out"
fi
exit $failed
