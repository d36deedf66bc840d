#!/usr/bin/env bash
# Runs every benchmark and prints one table: each figure (the median over repeated runs), its
# goal, and whether it is met. Figures are only printed: nothing here fails on a slow machine.
# The X-display figures run the game under Xvfb, where vertical sync is not found and the
# software pacing serves.
# With a web build folder (tools/web/build.sh's) and Chromium, the web page's figures come too.
# usage: run_benchmarks.sh BUILD_DIR [WEB_BUILD_DIR]
set -euo pipefail
build=${1:?usage: run_benchmarks.sh BUILD_DIR [WEB_BUILD_DIR]}
web_build=${2:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/.." && pwd)
bench=$build/bench/cloudpop-bench
game=$build/game/cloudpop
for program in "$bench" "$game"; do
  [[ -x $program ]] || { echo "run_benchmarks.sh: $program is not built" >&2; exit 2; }
done
for tool in xvfb-run xdotool /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "run_benchmarks.sh: $tool is not installed" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# -noreset: a desktop's X server goes on between programs; a server reset after each would add its
# keyboard set-up to the next program's start.
xvfb=(xvfb-run -a -s "-screen 0 800x600x24 -noreset")
# SDL's software renderer (the platform has it present straight to the window).
software=(env SDL_RENDER_DRIVER=software)
opengl=(env SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=opengl)

# repeat LABEL TIMES COMMAND...: runs a benchmark TIMES times, keeping each figure as LABEL.NAME.
repeat() {
  local label=$1 times=$2
  shift 2
  echo "  $label: $times run(s) of ${*: -2}" >&2
  for ((run = 0; run < times; ++run)); do
    "$@" | awk -v label="$label" '
      $1 == "figure" { print label "." $2, $3 }
      $1 == "renderer" && !shown++ { print "    " $0 > "/dev/stderr" }' >>"$work/figures"
  done
}

# The real game through the splash, the menu, a level with clicks, the pause menu and out; prints
# its peak resident memory in KiB.
peak_memory() {
  cat >"$work/memory.sh" <<'SCRIPT'
set -euo pipefail
. "$1/tests/support/x_session.sh"
rss=$2 shots=$x_session_dir
start_xvfb 800x600
game=/usr/bin/time start_game -f %M -o "$rss" "$3"
game_window "$game_pid" >/dev/null
wait_for_picture menu 800x600+0+0 "$1/assets/images/menu.jpg" 60
# Held Enter starts the level from the menu and ends its briefing.
xdotool keydown Return; sleep 0.2; xdotool keyup Return
wait_for_pixel level 400 80 "b > r + 60" "the level's blue sky"
for i in $(seq 24); do
  xdotool mousemove $((100 + i * 25)) $((150 + i * 10)) click 1
  sleep 0.25  # a player's pace
done
xdotool key Escape
wait_for_picture pause 800x600+0+0 "$1/assets/images/menupause.jpg" 60
xdotool key Escape  # and out
# /usr/bin/time writes the figure once the game has ended.
wait_until 30 process_ended "$game_pid" || kill -TERM "$(pgrep -P "$game_pid")"
SCRIPT
  "$@" bash "$work/memory.sh" "$source_dir" "$work/rss" "$game" >/dev/null 2>&1 || true
  cat "$work/rss"
}

echo "cloudpop benchmarks on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start" >&2
repeat logic 5 "$bench" logic
repeat render.software.offscreen 3 "${software[@]}" SDL_VIDEODRIVER=offscreen "$bench" render
repeat render.software.offscreen-1080p 3 "${software[@]}" SDL_VIDEODRIVER=offscreen "$bench" render-1080p
repeat render.software.x11 3 "${software[@]}" SDL_VIDEODRIVER=x11 "${xvfb[@]}" "$bench" render
repeat render.opengl.x11 3 "${opengl[@]}" "${xvfb[@]}" "$bench" render
repeat decode 3 "$bench" decode
repeat startup.default 1 "${xvfb[@]}" "$bench" startup
repeat startup.software 1 "${software[@]}" "${xvfb[@]}" "$bench" startup
repeat startup.software-windowed 1 "${software[@]}" "${xvfb[@]}" "$bench" startup-windowed
repeat pacing.software 3 "${software[@]}" "${xvfb[@]}" "$bench" pacing
# What recording costs shows against runs made beside it: the runs with and without alternate.
for _ in 1 2 3; do
  repeat pacing.default 1 "${xvfb[@]}" "$bench" pacing
  repeat pacing.recorded 1 "${xvfb[@]}" "$bench" pacing-recorded
done
# The golden whole game replayed in the window (the software renderer, whose vertical sync is a
# 60 Hz sleep): its length against the recorded one, the last clock reading less the first.
echo "  replay: the golden whole game in the window, at its own pace" >&2
whole_game=$source_dir/tests/program/replays/whole_game.recording
recorded_ms=$(awk '$1 == "clock" { if (first == "") first = $2; last = $2 } END { print last - first }' "$whole_game")
replay_start=$(date +%s%N)
# A replay that fails ends early, and its short length is no figure: it shows as missing.
if "${software[@]}" "${xvfb[@]}" "$game" --windowed --replay "$whole_game" >/dev/null 2>&1; then
  echo "replay.replay_length_ratio $(awk -v real=$((($(date +%s%N) - replay_start) / 1000000)) -v recorded="$recorded_ms" 'BEGIN { printf "%.3f", real / recorded }')" >>"$work/figures"
else
  echo "    the replay failed (exit $?): no figure" >&2
fi
echo "  memory: the real game, its own renderer choice and the software renderer forced" >&2
echo "memory.default.peak_rss_kib $(peak_memory env)" >>"$work/figures"
echo "memory.software.peak_rss_kib $(peak_memory "${software[@]}")" >>"$work/figures"
echo "  desktop: level 5 and the menu's share of a core, full screen at 800 x 600 and 1920 x 1080, minimised" >&2
desktop_session='
. "$1/tests/support/x_session.sh"
bench=$2 game=$3 figures=$4 label=$5 size=$6
start_xvfb "$size"
start_openbox
for run in 1 2 3; do
  "$bench" cpu | awk -v l="$label" '\''$1 == "figure" { print l "." $2, $3 }'\'' >>"$figures"
done
if [[ $size == 800x600 ]]; then
  for run in 1 2 3; do
    "$bench" cpu-minimised | awk '\''$1 == "figure" { print "desktop." $2, $3 }'\'' >>"$figures"
  done
  # The real game on its title menu: five seconds measured once the splash is over.
  for run in 1 2 3; do
    "$game" >/dev/null 2>&1 &
    pid=$!
    started_pids+=("$pid")
    window_of "$pid" >/dev/null
    shots=$(dirname "$figures") && letterbox 0 0 800 600
    wait_for_picture menu "$picture" "$1/assets/images/menu.jpg" 60
    before=$(awk '\''{ print $14 + $15 }'\'' "/proc/$pid/stat")
    sleep 5  # the span measured
    ticks=$(($(awk '\''{ print $14 + $15 }'\'' "/proc/$pid/stat") - before))
    echo "desktop.cpu_menu_percent $(awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" '\''BEGIN { print 100 * t / hz / 5 }'\'')" >>"$figures"
    kill -TERM "$pid"
    wait "$pid" || true
  done
fi
'
bash -c "$desktop_session" desktop "$source_dir" "$bench" "$game" "$work/figures" desktop.800x600 800x600
bash -c "$desktop_session" desktop "$source_dir" "$bench" "$game" "$work/figures" desktop.1920x1080 1920x1080
if [[ -n $web_build ]]; then
  repeat web 3 python3 "$source_dir/tests/web/web_figures.py" "$web_build/page" "$web_build/bench"
fi
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end" >&2

# The median of each figure over its runs.
sort -k1,1 -k2,2g "$work/figures" | awk '
  function flush() { if (n) printf "%s %.6g\n", key, (n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2) }
  $1 != key { flush(); key = $1; n = 0 }
  { v[++n] = $2 }
  END { flush() }' >"$work/medians"

value() { awk -v key="$1" '$1 == key { print $2; found = 1 } END { if (!found) print "nan" }' "$work/medians"; }

# row WHAT VALUE UNIT [GOAL-TEXT AWK-CONDITION-ON-v]
row() {
  local verdict=""
  if [[ -n ${5:-} ]]; then
    verdict=$(awk -v v="$2" "BEGIN { print (v == v + 0 && ($5)) ? \"met\" : \"NOT MET\" }")
  fi
  printf '| %-62s | %12s %-5s | %-22s | %-7s |\n' "$1" "$2" "$3" "${4:-}" "$verdict"
}

frame=$(awk 'BEGIN { printf "%.4f", 1000 / 85 }')
echo
printf '| %-62s | %18s | %-22s | %-7s |\n' figure measured goal verdict
printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..64})" "$(printf -- '-%.0s' {1..20})" "$(printf -- '-%.0s' {1..24})" "$(printf -- '-%.0s' {1..9})"
row "1. game logic, level-5 frame, median" "$(value logic.logic_frame_us_median)" us "<= 10 us" "v <= 10"
row "   game logic, level-5 frame, p99" "$(value logic.logic_frame_us_p99)" us
row "2. rendered frame: the software renderer's goals; OpenGL (Mesa in software here) for comparison" "" ""
# The bare replay is a bare SDL program drawing the same frame; at 1080p SDL scales its every sprite.
for setup in software.offscreen software.offscreen-1080p software.x11 opengl.x11; do
  render=render.$setup
  if [[ $setup == software.* ]]; then
    row "   rendered frame ($setup), median" "$(value $render.render_frame_us_median)" us "<= 3922 us (1/3 frame)" "v <= 1000000 / 85 / 3"
  else
    row "   rendered frame ($setup), median" "$(value $render.render_frame_us_median)" us
  fi
  row "   overhead ratio, game / bare replay ($setup)" "$(value $render.render_overhead_ratio)" "" "<= 1.10" "v <= 1.10"
  row "   rendered frame ($setup), p99" "$(value $render.render_frame_us_p99)" us
  row "   bare replay ($setup), median" "$(value $render.render_bare_us_median)" us
done
row "3. decoding the 11 pictures through the asset store" "$(value decode.decode_ms_median)" ms
row "   bare libpng / libjpeg decodes of the same bytes" "$(value decode.decode_bare_ms_median)" ms
row "   decoding ratio" "$(value decode.decode_ratio)" "" "<= 1.15" "v <= 1.15"
# "default" is the renderer the game chooses with no SDL_RENDER_DRIVER (the progress lines above
# name it); "software" is SDL's software renderer forced.
for renderer in default software software-windowed; do
  row "   start to display open ($renderer renderer)" "$(value startup.$renderer.startup_display_open_ms_median)" ms "<= 250 ms" "v <= 250"
  row "   start to SDL's video started ($renderer)" "$(value startup.$renderer.startup_video_started_ms_median)" ms
  row "   start to display requested, pictures loaded ($renderer)" "$(value startup.$renderer.startup_display_requested_ms_median)" ms
  row "   start to first presented frame ($renderer)" "$(value startup.$renderer.startup_first_present_ms_median)" ms
  row "   start to OpenScreen's end, after the vsync test ($renderer)" "$(value startup.$renderer.startup_screen_open_ms_median)" ms
  row "   start to the first picture, the splash's first frame ($renderer)" "$(value startup.$renderer.startup_first_picture_ms_median)" ms
done
row "4. heap allocations a frame beyond new shots (logic)" "$(value logic.logic_allocs_beyond_shots_per_frame)" "" "0" "v == 0"
row "   heap allocations a frame beyond new shots (software)" "$(value render.software.offscreen.render_allocs_beyond_shots_per_frame)" "" "0" "v == 0"
row "   SDL's own allocations a frame (software renderer)" "$(value render.software.offscreen.render_sdl_allocs_per_frame)" ""
row "   SDL's own allocations a frame (opengl renderer)" "$(value render.opengl.x11.render_sdl_allocs_per_frame)" ""
for renderer in default software; do
  row "   peak resident memory, menu and level ($renderer)" "$(awk -v k="$(value memory.$renderer.peak_rss_kib)" 'BEGIN { printf "%.1f", k / 1024 }')" MiB "<= 64 MiB" "v <= 64"
done
row "   renderer choice's start-up cost (default - software forced)" "$(awk -v a="$(value startup.default.startup_display_open_ms_median)" -v b="$(value startup.software.startup_display_open_ms_median)" 'BEGIN { printf "%.1f", a - b }')" ms
row "6. level 5, share of a core, full screen on 800 x 600" "$(value desktop.800x600.cpu_level5_percent)" % "<= 10 %" "v <= 10"
row "   level 5, share of a core, full screen on 1920 x 1080" "$(value desktop.1920x1080.cpu_level5_percent)" % "<= 20 %" "v <= 20"
row "   level 5, share of a core, minimised" "$(value desktop.cpu_level5_minimised_percent)" % "<= 2 %" "v <= 2"
row "   title menu, share of a core, full screen on 800 x 600" "$(value desktop.cpu_menu_percent)" %
for renderer in default software; do
  pacing=pacing.$renderer
  row "5. frame interval median ($renderer renderer)" "$(value $pacing.pacing_interval_ms_median)" ms "$frame +- 0.5 ms" "v >= $frame - 0.5 && v <= $frame + 0.5"
  median=$(value $pacing.pacing_interval_ms_median)
  row "   frame interval p99 ($renderer)" "$(value $pacing.pacing_interval_ms_p99)" ms "<= median + 2 ms" "v <= $median + 2"
  row "   frame interval max ($renderer)" "$(value $pacing.pacing_interval_ms_max)" ms
  row "   late frames, presented without waiting ($renderer)" "$(value $pacing.pacing_late_frames)" ""
  row "   time in present, median / p99 ($renderer)" "$(value $pacing.pacing_present_ms_median) / $(value $pacing.pacing_present_ms_p99)" ms
  row "   sleep beyond the pacer's request, median / p99 ($renderer)" "$(value $pacing.pacing_oversleep_ms_median) / $(value $pacing.pacing_oversleep_ms_p99)" ms
  row "   drift of 850 frames from 10 s ($renderer)" "$(value $pacing.pacing_drift_ms)" ms
  row "   time lost by late frames ($renderer)" "$(value $pacing.pacing_late_lost_ms)" ms
  row "   drift with late frames' lost time taken out ($renderer)" "$(value $pacing.pacing_drift_on_time_ms)" ms "within +- $frame ms" "v >= -$frame && v <= $frame"
done
# The game recording itself (--record), with the default renderer's runs above beside it.
median=$(value pacing.recorded.pacing_interval_ms_median)
row "   frame interval median, recording (--record)" "$median" ms "$frame +- 0.5 ms" "v >= $frame - 0.5 && v <= $frame + 0.5"
row "   frame interval p99, recording" "$(value pacing.recorded.pacing_interval_ms_p99)" ms "<= median + 2 ms" "v <= $median + 2"
row "   late frames, recording" "$(value pacing.recorded.pacing_late_frames)" ""
row "   recording's change to the median / p99" "$(awk -v a="$median" -v b="$(value pacing.default.pacing_interval_ms_median)" -v c="$(value pacing.recorded.pacing_interval_ms_p99)" -v d="$(value pacing.default.pacing_interval_ms_p99)" 'BEGIN { printf "%+.3f / %+.3f", a - b, c - d }')" ms
row "   golden whole game replayed in the window: its length to the recorded one" "$(value replay.replay_length_ratio)" "" "<= 1.05" "v <= 1.05"
if [[ -n $web_build ]]; then
  software_frame_us=$(value render.software.offscreen.render_frame_us_median)
  row "6. web page: bytes downloaded, uncompressed" "$(awk -v b="$(value web.web_download_bytes)" 'BEGIN { printf "%.2f", b / 1e6 }')" MB "<= 3 MB" "v <= 3"
  row "   web page: bytes downloaded, the build's brotli forms sent" "$(awk -v b="$(value web.web_download_br_bytes)" 'BEGIN { printf "%.2f", b / 1e6 }')" MB
  row "   web page: bytes downloaded, the build's gzip forms sent" "$(awk -v b="$(value web.web_download_gzip_bytes)" 'BEGIN { printf "%.2f", b / 1e6 }')" MB
  row "   navigation to the first frame shown (headless Chromium)" "$(value web.web_first_frame_ms)" ms "<= 1500 ms" "v <= 1500"
  row "   navigation to the first frame with a picture (after the vsync test)" "$(value web.web_first_picture_ms)" ms
  row "   second visit, from the service worker's cache: first frame" "$(value web.web_cached_first_frame_ms)" ms "<= 700 ms" "v <= 700"
  row "   second visit: bytes downloaded" "$(value web.web_cached_download_bytes)" B
  row "   level-5 frame on the page's canvas, median" "$(value web.web_frame_us_median)" us "<= 3 x software renderer" "v <= 3 * $software_frame_us"
  row "   level-5 frame on the page's canvas, p99" "$(value web.web_frame_us_p99)" us
  row "   level-5 frame, processor slowed 4 times (DevTools), median" "$(awk -v u="$(value web.web_frame_us_median_cpu4x)" 'BEGIN { printf "%.2f", u / 1000 }')" ms "< 6 ms" "v < 6"
  row "   display refreshes (headless Chromium), a second" "$(value web.web_pacing_native_refresh_hz)" Hz
  for bucket in 0 1 2 3; do
    shown=$bucket && [[ $bucket == 3 ]] && shown="3 or more"
    row "   refreshes showing $shown new game frames, at that rate" "$(value "web.web_pacing_native_frames${bucket}_percent")" %
  done
  row "   refreshes showing 1 or 2 new game frames, at that rate" "$(awk -v a="$(value web.web_pacing_native_frames1_percent)" -v b="$(value web.web_pacing_native_frames2_percent)" 'BEGIN { print a + b }')" % ">= 97 % (at 60 Hz)" "v >= 97"
  row "   the game's frames a second, at that rate" "$(value web.web_pacing_native_game_fps)" "" "85 +- 1" "v >= 84 && v <= 86"
  for rate in 120 144; do
    row "   refreshes showing 0 / 1 new game frames, $rate Hz (timer frames)" "$(value "web.web_pacing_${rate}hz_frames0_percent") / $(value "web.web_pacing_${rate}hz_frames1_percent")" %
    row "   refreshes showing 2 or more new game frames, $rate Hz" "$(awk -v a="$(value "web.web_pacing_${rate}hz_frames2_percent")" -v b="$(value "web.web_pacing_${rate}hz_frames3_percent")" 'BEGIN { print a + b }')" % "0 %" "v == 0"
    row "   the game's frames a second, $rate Hz" "$(value "web.web_pacing_${rate}hz_game_fps")" "" "85 +- 1" "v >= 84 && v <= 86"
  done
  row "   ratio to the native software renderer (offscreen)" "$(awk -v w="$(value web.web_frame_us_median)" -v s="$software_frame_us" 'BEGIN { printf "%.2f", w / s }')" "" "<= 3" "v <= 3"
fi
