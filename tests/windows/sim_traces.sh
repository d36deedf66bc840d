#!/usr/bin/env bash
# cloudpop-sim.exe under Wine writes the same traces, byte for byte, as the Linux cloudpop-sim
# for the same input scripts (tests/support/same_sim_traces.sh). Recordings cross the systems
# too: a session recorded on Windows replays on Linux to the Windows run's own trace, and a golden
# replay recorded on Linux replays on Windows to the Linux trace.
# Usage: sim_traces.sh CLOUDPOP_SIM_EXE LINUX_CLOUDPOP_SIM OUTPUT_DIR [PLAY_BOT [REPLAYS_DIR]]
set -uo pipefail
windows_sim=$1 linux_sim=$2 out=$3 bot=${4:-} replays=${5:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine_env.sh"
status=0
bash "$here/../support/same_sim_traces.sh" windows "$linux_sim" "$out" "$bot" "$wine" "$windows_sim" ||
  status=1

# Files are handed to the Windows program by their Windows names.
windows_path() { WINEDEBUG=-all winepath -w "$1" 2>/dev/null; }
same_trace() {
  if cmp -s "$2" "$3"; then
    echo "$1: identical traces, $(wc -l <"$2") records"
  else
    echo "FAILED: $1: the traces differ (in $out):"
    diff "$2" "$3" | head -n 10
    status=1
  fi
}
# Recorded on Windows near the clock's wrap (the script ends the game), replayed on Linux.
if "$wine" "$windows_sim" --clock 2147480000 \
    --record "$(windows_path "$out/windows.recording")" - <"$out/level_shots.script" \
    >"$out/recorded_on_windows.windows.trace" 2>"$out/recorded_on_windows.windows.stderr" &&
  "$linux_sim" --replay "$out/windows.recording" >"$out/recorded_on_windows.linux.trace"; then
  same_trace recorded_on_windows "$out/recorded_on_windows.windows.trace" "$out/recorded_on_windows.linux.trace"
else
  echo "FAILED: recorded_on_windows: recording on Windows or replaying on Linux did not succeed"
  status=1
fi
# A golden replay recorded on Linux, replayed on Windows.
if [ -n "$replays" ] && [ -f "$replays/pause_resume.recording" ]; then
  if "$linux_sim" --replay "$replays/pause_resume.recording" >"$out/recorded_on_linux.linux.trace" &&
    "$wine" "$windows_sim" --replay "$(windows_path "$replays/pause_resume.recording")" \
      >"$out/recorded_on_linux.windows.trace" 2>"$out/recorded_on_linux.windows.stderr"; then
    same_trace recorded_on_linux "$out/recorded_on_linux.linux.trace" "$out/recorded_on_linux.windows.trace"
  else
    echo "FAILED: recorded_on_linux: a replay did not succeed"
    status=1
  fi
else
  echo "note: no golden replays given; the Linux recording replayed on Windows is left out"
fi
[ $status = 0 ] && echo "PASS"
exit $status
