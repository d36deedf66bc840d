#!/usr/bin/env bash
# The real game under an address-space limit (ulimit -v) on Xvfb, with each renderer, one row a
# case: either it works (the title menu shows, and SIGTERM ends it with exit code 0) or it ends with
# exit code 1 and "cloudpop: out of memory" as its last line on standard error (the OpenGL driver's
# own complaints may come before); never an abort, a crash or Xlib's error handler ending it.
# OpenGL asked for with too little memory for its driver must fall back to the software renderer.
# Usage: low_memory_xvfb.sh CLOUDPOP WORK_DIR
# Exit status 77 (skipped) without Xvfb or ImageMagick.
set -euo pipefail
. "$(dirname "$0")/../support/x_session.sh"
skip_without Xvfb import
game=$1 shots=$2
rm -rf "$shots"
mkdir -p "$shots"
export LC_ALL=C
start_xvfb 800x600

# The menu's red close box, top right of the picture (full screen on an 800 x 600 screen).
menu_shows() { shot "$1" && (($(count_pixels "$1" 16x16+760+22 "r > 150 && g < 90 && b < 90") > 100)); }
ended_or_menu() { process_ended "$game_pid" || menu_shows "$1"; }

# limit (MB) | SDL_RENDER_DRIVER ("default": unset) | what must happen (menu, or either)
cases=(
  "48 default either"
  "48 software either"
  "48 opengl either"
  "150 opengl menu"
  "256 default menu"
  "256 software menu"
)
for row in "${cases[@]}"; do
  read -r limit renderer expected <<<"$row"
  label="$limit MB, renderer $renderer"
  name=$limit-$renderer
  renderer_env=(-u SDL_RENDER_DRIVER)
  [[ $renderer == default ]] || renderer_env=(SDL_RENDER_DRIVER="$renderer")
  (
    ulimit -v $((limit * 1024))
    exec env "${renderer_env[@]}" "$game"
  ) >"$shots/$name-stdout.txt" 2>"$shots/$name-stderr.txt" &
  game_pid=$!
  started_pids+=("$game_pid")
  wait_until 90 ended_or_menu "$name" || fail "$label: neither the menu nor an end within 90 s"
  if process_ended "$game_pid"; then
    code=0
    wait "$game_pid" || code=$?
    last=$(tail -n 1 "$shots/$name-stderr.txt")
    [[ $expected == either ]] || fail "$label: the game ended (exit code $code: $last) where it should have worked"
    { ((code == 1)) && [[ $last == "cloudpop: out of memory"* ]]; } ||
      fail "$label: exit code $code, standard error ending $(tail -n 3 "$shots/$name-stderr.txt")"
    echo "ok ($label): exit code 1, $last"
  else
    kill -TERM "$game_pid"
    wait_until 30 process_ended "$game_pid" || fail "$label: SIGTERM did not end the game"
    code=0
    wait "$game_pid" || code=$?
    ((code == 0)) || fail "$label: exit code $code after SIGTERM"
    echo "ok ($label): the title menu showed"
  fi
done
