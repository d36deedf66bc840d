#!/usr/bin/env bash
# The real game under Xvfb against a flood of 100,000 clicks (XTest, as fast as the server takes
# them) in the middle of a level:
#   - the frame rate comes back within 2 s of the flood's end (half the rate before the flood,
#     over half a second, counting the frames the window shows);
#   - resident memory grows by at most 16 MiB over the level's before the flood;
#   - a SIGTERM sent during a second flood ends the game with exit code 0 within 5 s.
# Prints the figures it measured. Usage: input_flood_xvfb.sh CLOUDPOP CLICK_FLOOD WORK_DIR
# Exit status 77 (skipped) without xvfb-run, xdotool or ImageMagick's import.
set -euo pipefail
game=$1 flood=$2 work=$3
clicks=100000

if [[ -z ${CLOUDPOP_FLOOD_ON_DISPLAY:-} ]]; then
  for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  mkdir -p "$work"
  CLOUDPOP_FLOOD_ON_DISPLAY=1 exec xvfb-run -a -s "-screen 0 800x600x24 -noreset" bash "$0" "$@"
fi

pid= watcher= flooder= window=
cleanup() {
  for process in $flooder $watcher $pid; do kill -9 "$process" 2>/dev/null || true; done
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# "R G B" of one screen pixel.
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 rgb:- | od -An -tu1; }
# Waits (up to a limit that only a hang reaches) until the pixel meets the awk condition.
wait_for_pixel() {  # x y condition what
  local rgb
  for _ in $(seq 150); do
    rgb=$(pixel "$1" "$2")
    echo "$rgb" | awk "{ r = \$1; g = \$2; b = \$3 } $3 { ok = 1 } END { exit !ok }" && return 0
    sleep 0.1
  done
  fail "never saw $4 at ($1, $2); last $rgb"
}
# Waits until the file has a line matching the pattern, for up to the given seconds.
wait_for_line() {  # file pattern seconds what
  local deadline=$((SECONDS + $3))
  until grep -q "$2" "$1" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "never saw $4"
    sleep 0.05
  done
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
resident_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }

start_level() {
  "$game" >"$work/stdout.txt" 2>"$work/stderr.txt" &
  pid=$!
  for _ in $(seq 100); do
    window=$(xdotool search --name '^Cloudpop v1\.0_demo$' 2>/dev/null | head -n 1) && [[ -n $window ]] && break
    sleep 0.1
  done
  [[ -n $window ]] || fail "no window titled Cloudpop v1.0_demo"
  wait_for_pixel 768 30 "r > 150 && g < 90 && b < 90" "the menu's red close box"
  xdotool mousemove 650 475 click 1
  wait_for_pixel 20 20 "r + g + b == 0" "the black briefing"
  xdotool click 1
  wait_for_pixel 400 80 "b > r + 60" "the level's blue sky"
  xdotool mousemove 400 300
}

# The frame rate and memory through a flood.
start_level
"$flood" frames "$window" >"$work/frames.txt" &
watcher=$!
# A second and more of the level as it goes, for the frame rate before the flood.
deadline=$((SECONDS + 30))
until (($(wc -l <"$work/frames.txt") >= 100)); do
  ((SECONDS < deadline)) || fail "only $(wc -l <"$work/frames.txt") frames shown in 30 s before the flood"
  sleep 0.1
done
before=$(resident_kib)
"$flood" flood "$clicks" >"$work/flood.txt" &
flooder=$!
peak=$before
while kill -0 "$flooder" 2>/dev/null; do
  rss=$(resident_kib) && ((rss > peak)) && peak=$rss
  sleep 0.1
done
wait "$flooder" || fail "the flood client failed"
flooder=
start=$(awk '$1 == "start" { print $2 }' "$work/flood.txt")
end=$(awk '$1 == "end" { print $2 }' "$work/flood.txt")
# Recovered: the first half second from the flood's end on (in 50 ms steps) that shows at least
# half the frames of a half second before the flood. Waits for it up to a minute.
recovery() {
  awk -v start="$start" -v end="$end" '
    { t[NR] = $1 }
    END {
      for (i = 1; i <= NR; ++i) if (t[i] >= start - 1000 && t[i] < start) ++before
      need = before / 4
      for (from = end; from + 500 <= t[NR]; from += 50) {
        n = 0
        for (i = 1; i <= NR; ++i) if (t[i] >= from && t[i] < from + 500) ++n
        if (n >= need && n > 0) { printf "%.0f %d\n", from - end, before; exit }
      }
      exit 1
    }' "$work/frames.txt"
}
deadline=$((SECONDS + 60))
until result=$(recovery); do
  ((SECONDS < deadline)) || fail "no frame rate a minute after the flood ($(wc -l <"$work/frames.txt") frames seen)"
  rss=$(resident_kib) && ((rss > peak)) && peak=$rss
  sleep 0.2
done
read -r recovered baseline <<<"$result"
growth=$(((peak - before) / 1024))
echo "flood of $clicks clicks: sent in $(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", e - s }') ms;" \
  "frames in the second before: $baseline; frame rate back $recovered ms after its end;" \
  "resident memory $((before / 1024)) MiB before, peak $((peak / 1024)) MiB"
kill -0 "$pid" 2>/dev/null || fail "the game ended during the flood"
((recovered <= 2000)) || fail "the frame rate came back only $recovered ms after the flood"
((growth <= 16)) || fail "resident memory grew by $growth MiB"
kill "$watcher"
wait "$watcher" 2>/dev/null || true
watcher=
kill -TERM "$pid"
wait "$pid" || fail "exit code $? after the flood"
pid=

# SIGTERM in the middle of a flood.
start_level
"$flood" flood "$clicks" >"$work/flood-sigterm.txt" &
flooder=$!
wait_for_line "$work/flood-sigterm.txt" "^sent 10000$" 60 "10,000 clicks sent"
sent=$(now_ms)
kill -TERM "$pid"
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "SIGTERM during a flood: the game was still running 5 s later"
status=0
wait "$pid" || status=$?
pid=
((status == 0)) || fail "SIGTERM during a flood: exit code $status"
echo "SIGTERM during a flood: exit code 0 after $(($(now_ms) - sent)) ms"
