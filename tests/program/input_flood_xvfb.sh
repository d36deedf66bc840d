#!/usr/bin/env bash
# The real game under Xvfb against a flood of 100,000 clicks (XTest, as fast as the server takes
# them) in the middle of a level:
#   - the frame rate comes back within 2 s of the flood's end (half the rate before the flood,
#     over half a second, counting the frames the window shows);
#   - resident memory grows by at most 16 MiB over the level's before the flood;
#   - a SIGTERM sent during a second flood ends the game with exit code 0 within 5 s.
# Prints the figures it measured. Usage: input_flood_xvfb.sh CLOUDPOP CLICK_FLOOD WORK_DIR
# Exit status 77 (skipped) without Xvfb, xdotool or ImageMagick.
set -euo pipefail
game=$1 flood=$2 shots=$3
clicks=100000

. "$(dirname "$0")/../support/x_session.sh"
skip_without Xvfb xdotool xprop xwininfo import stream
mkdir -p "$shots"
start_xvfb 800x600
window=

# Waits until the file has a line matching the pattern, for up to the given seconds.
wait_for_line() {  # file pattern seconds what
  wait_until "$3" grep -qs "$2" "$1" || fail "never saw $4"
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
resident_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status"; }

start_level() {
  start_game
  window=$(game_window "$game_pid")
  wait_for_pixel menu 768 30 "r > 150 && g < 90 && b < 90" "the menu's red close box"
  xdotool mousemove 650 475 click 1
  wait_for_pixel briefing 20 20 "r + g + b == 0" "the black briefing"
  xdotool click 1
  wait_for_pixel level 400 80 "b > r + 60" "the level's blue sky"
  xdotool mousemove 400 300
}

# The frame rate and memory through a flood.
start_level
"$flood" frames "$window" >"$shots/frames.txt" &
watcher=$!
started_pids+=("$watcher")
# A second and more of the level as it goes, for the frame rate before the flood.
frames_seen() { (($(wc -l <"$shots/frames.txt") >= $1)); }
wait_until 30 frames_seen 100 || fail "only $(wc -l <"$shots/frames.txt") frames shown in 30 s before the flood"
before=$(resident_kib)
"$flood" flood "$clicks" >"$shots/flood.txt" &
flooder=$!
started_pids+=("$flooder")
peak=$before
while kill -0 "$flooder" 2>/dev/null; do
  rss=$(resident_kib) && ((rss > peak)) && peak=$rss
  sleep 0.1
done
wait "$flooder" || fail "the flood client failed"
start=$(awk '$1 == "start" { print $2 }' "$shots/flood.txt")
end=$(awk '$1 == "end" { print $2 }' "$shots/flood.txt")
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
    }' "$shots/frames.txt"
}
deadline=$((SECONDS + 60))
until result=$(recovery); do
  ((SECONDS < deadline)) || fail "no frame rate a minute after the flood ($(wc -l <"$shots/frames.txt") frames seen)"
  rss=$(resident_kib) && ((rss > peak)) && peak=$rss
  sleep 0.2
done
read -r recovered baseline <<<"$result"
growth=$(((peak - before) / 1024))
echo "flood of $clicks clicks: sent in $(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", e - s }') ms;" \
  "frames in the second before: $baseline; frame rate back $recovered ms after its end;" \
  "resident memory $((before / 1024)) MiB before, peak $((peak / 1024)) MiB"
process_ended "$game_pid" && fail "the game ended during the flood"
((recovered <= 2000)) || fail "the frame rate came back only $recovered ms after the flood"
((growth <= 16)) || fail "resident memory grew by $growth MiB"
kill "$watcher"
wait "$watcher" 2>/dev/null || true
kill -TERM "$game_pid"
expect_game_exit 0 "SIGTERM after the flood"

# SIGTERM in the middle of a flood.
start_level
"$flood" flood "$clicks" >"$shots/flood-sigterm.txt" &
started_pids+=($!)
wait_for_line "$shots/flood-sigterm.txt" "^sent 10000$" 60 "10,000 clicks sent"
sent=$(now_ms)
kill -TERM "$game_pid"
expect_game_exit 0 "SIGTERM during a flood" 5
echo "SIGTERM during a flood: exit code 0 after $(($(now_ms) - sent)) ms"
