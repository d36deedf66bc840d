#!/usr/bin/env bash
# "You are the best" written to a standard output that is closed, a pipe whose reader has gone,
# or a full device: the program still ends with exit code 0 (no death by SIGPIPE), on SDL's
# headless driver and, where Xvfb is installed, on a real X display, where a closed standard
# output must not become the display connection's descriptor.
# Usage: console_line_faults.sh CONSOLE_LINE_DRIVER
set -u
driver=$1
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
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for how in closed broken-pipe full; do
  run "dummy display, standard output $how" env SDL_VIDEODRIVER=dummy "$driver" "$how"
done
if command -v xvfb-run >/dev/null; then
  for how in closed broken-pipe full; do
    run "X display, standard output $how" xvfb-run -a -s "-screen 0 800x600x24" \
      env SDL_RENDER_DRIVER=software "$driver" "$how"
  done
else
  echo "no xvfb-run: the X display runs are left out"
fi
exit $failed
