#!/usr/bin/env bash
# Under Wine (code page 1252), the programs take any file name a player can type: for each name
# of a table (Greek, Japanese, a combining accent, a snowman, a space, and one that differs from a
# file beside it only outside code page 1252), cloudpop.exe on Xvfb records a session with its
# trace, replays it with a second trace, and cloudpop-sim.exe records from a script of that name
# and replays the game's recording: every trace is the Linux cloudpop-sim's, byte for byte, and
# no other file in the folder is made or changed. Then the Windows device names are refused at
# once by both programs, with one line and exit code 2, and a message naming a file of such a name
# shows it as typed on a console.
# Usage: file_names.sh CLOUDPOP_EXE CLOUDPOP_SIM_EXE LINUX_CLOUDPOP_SIM ASSETS_DIR OUTPUT_DIR
# Exit status 77 (skipped) when Wine, Xvfb, xdotool, xwininfo or ImageMagick is missing.
set -uo pipefail
exe=$1 windows_sim=$2 linux_sim=$3 assets=$4 out=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [[ ${6:-} != inner ]]; then
  for tool in Xvfb xdotool xwininfo import compare; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  . "$here/wine_env.sh"
  rm -rf "$out" && mkdir -p "$out"
  export wine
  # Its own process, so that the X session ends (with the game) before the Wine prefix goes.
  bash "$0" "$exe" "$windows_sim" "$linux_sim" "$assets" "$out" inner
  exit $?
fi

set -e
. "$here/../support/x_session.sh"
shots=$out # x_session.sh's folder for screenshots and the game's output
start_xvfb 800x600
files=$out/files
mkdir -p "$files"
cd "$files"
windows_path() { winepath -w "$1" 2>/dev/null; }
wine_path=$(windows_path "$files")
# start_game runs $game: here Wine, given the executable; with the game's software renderer.
game=$wine
export SDL_RENDER_DRIVER=software

#      name
names=("Ελληνικά"
  "日本語"
  "café"   # e and a combining acute accent
  "☃"
  "my game"
  "Ωmega") # beside Omega.*, its name in code page 1252's closest letters
# The files a lossy name would have written over, and the input script of the sim's runs.
for extension in rec trace script; do echo "an older file" >"Omega.$extension"; done
script='@430 key-down 13
@440 key-up 13
@500 move 400 300
@501 click 1
@560 quit'
md5sum Omega.* >"$out/older.md5"
expected=(Omega.rec Omega.trace Omega.script)

for name in "${names[@]}"; do
  printf '%s\n' "$script" >"$name.script"
  # The real game records a session (the splash, the title menu, its close box) with its trace.
  start_game "$exe" \
    --record "$wine_path\\$name.rec" --trace "$wine_path\\$name.trace"
  wait_for_picture "title-$name" 800x600+0+0 "$assets/images/menu.jpg" 60
  xdotool mousemove 775 22 && sleep 0.3 && xdotool click 1
  expect_game_exit 0 "$name: cloudpop.exe --record"
  # The real game replays it with a trace of its own.
  start_game "$exe" --windowed \
    --replay "$wine_path\\$name.rec" --trace "$wine_path\\$name.replay.trace"
  expect_game_exit 0 "$name: cloudpop.exe --replay" 60
  # The harness replays the game's recording, and records from its script.
  "$wine" "$windows_sim" --replay "$wine_path\\$name.rec" >"$out/$name.sim-replay.trace" 2>>"$out/sim-stderr.txt" ||
    fail "$name: cloudpop-sim.exe --replay: $(tail -n 1 "$out/sim-stderr.txt")"
  "$wine" "$windows_sim" --record "$wine_path\\$name.sim.rec" "$wine_path\\$name.script" \
    >"$out/$name.sim-script.trace" 2>>"$out/sim-stderr.txt" ||
    fail "$name: cloudpop-sim.exe --record: $(tail -n 1 "$out/sim-stderr.txt")"
  expected+=("$name.script" "$name.rec" "$name.trace" "$name.replay.trace" "$name.sim.rec")

  # The Linux harness, the same files by other names.
  cp "$name.rec" "$out/game.rec" && cp "$name.sim.rec" "$out/sim.rec"
  "$linux_sim" --replay "$out/game.rec" >"$out/linux-game.trace"
  "$linux_sim" "$name.script" >"$out/linux-script.trace"
  "$linux_sim" --replay "$out/sim.rec" >"$out/linux-sim-replay.trace"
  for pair in "$name.trace|linux-game.trace" "$name.replay.trace|linux-game.trace" \
    "$out/$name.sim-replay.trace|linux-game.trace" "$out/$name.sim-script.trace|linux-script.trace" \
    "$out/$name.sim-script.trace|linux-sim-replay.trace"; do
    cmp -s "${pair%|*}" "$out/${pair#*|}" || fail "$name: ${pair%|*} differs from the Linux ${pair#*|}"
  done
  echo "$name: recorded, replayed and traced by both programs, $(grep -c '^frame ' "$name.trace") and $(grep -c '^frame ' "$out/$name.sim-script.trace") frames as on Linux"
done

md5sum -c --quiet "$out/older.md5" || fail "a file beside the new ones was changed"
made=$(find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[[ $made == "$wanted" ]] || fail "the folder holds other files than those named: $(diff <(echo "$wanted") <(echo "$made") | grep '^[<>]' | paste -sd ' ')"
echo "no other file made or changed: $(echo "$made" | wc -l) files, Omega.* as they were"

# The device names, in any case and with an extension, refused at once by both programs.
# the program | its options before the device's name
device_runs=(
  "$exe|--replay"
  "$exe|--trace"
  "$windows_sim|--record"
  "$windows_sim|"
)
for device in COM1 aux.rec nul Con.trace lpt9.script PRN; do
  for entry in "${device_runs[@]}"; do
    IFS='|' read -r program option_words <<<"$entry"
    run=$(basename "$program")${option_words:+ $option_words}
    read -ra options <<<"$option_words"
    start=$(date +%s%N) code=0
    "$wine" "$program" "${options[@]}" "$device" >"$out/device-stdout.txt" 2>"$out/device-stderr.txt" </dev/null || code=$?
    took=$((($(date +%s%N) - start) / 1000000))
    # One message, one line.
    messages=$(grep -c '^cloudpop' "$out/device-stderr.txt")
    if [[ $code != 2 || $messages != 1 ]] || ! head -n 1 "$out/device-stderr.txt" | grep -q "names the device"; then
      fail "$run $device: exit code $code, $(cat "$out/device-stderr.txt")"
    fi
    ((took < 1000)) || fail "$run $device took $took ms to be refused"
  done
  echo "$device: refused by both programs in under a second: $(head -n 1 "$out/device-stderr.txt" | tr -d '\r')"
done

# On a console (cmd's, on a terminal through script), a message naming such a file shows the name
# as typed, by both programs.
missing="Ωmega日本 missing.rec"
for program in "$exe" "$windows_sim"; do
  command=$(printf '%q ' "$wine" cmd /c "$(windows_path "$program")" --replay "$missing")
  LANG=C.UTF-8 script -qec "$command" "$out/console.txt" >/dev/null 2>&1 || true
  grep -aq "cannot read the recording \"$missing\"" "$out/console.txt" ||
    fail "$(basename "$program") on a console: $(grep -a 'cannot read' "$out/console.txt")"
done
echo "a file's name in a message shows as typed on a console, by both programs"
echo "PASS"
