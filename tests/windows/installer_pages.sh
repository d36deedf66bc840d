#!/usr/bin/env bash
# The installer's pages as a player sees them: made by cpack from the Windows build, it runs
# under Wine on an 800 x 600 Xvfb screen without a window manager and is stepped through with
# real X input (xdotool clicks on each page's buttons, Enter on the first). Each page is waited
# for by what it shows, read with window-texts-probe.exe (Wine draws the controls inside the
# window's X window, where X tools cannot see them): the welcome with its title and the game's
# picture beside it, the game's licence page and the pictures' one with their words for players
# on top and their texts, the choice of who for, the parts, the folder, and the finish page with
# the picture again. Each page is screenshotted into OUTPUT_DIR (NN-page.png, kept to be looked
# at); the picture is compared with installer-side.bmp. With the run box cleared, Finish ends the
# installer, the game installed in the folder the folder page showed.
# Usage: installer_pages.sh WINDOWS_BUILD_DIR ASSETS_DIR OUTPUT_DIR
# Exit status 77 (skipped) when Wine, makensis, Xvfb, xdotool, xwininfo or ImageMagick is missing.
set -uo pipefail
build=$1 assets=$2 out=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [[ ${4:-} != inner ]]; then
  for tool in makensis Xvfb xdotool xwininfo import compare; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  . "$here/wine_env.sh"
  # Wine would otherwise copy the Start menu shortcut into the host's own menus.
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d" wine
  rm -rf "$out" && mkdir -p "$out"
  cpack --config "$build/CPackConfig.cmake" -G NSIS -B "$wine_work/cpack" >"$out/cpack.log" 2>&1 ||
    { echo "FAILED: cpack: $(tail -n 5 "$out/cpack.log")"; exit 1; }
  installer=$(ls "$wine_work"/cpack/*-setup.exe) || { echo "FAILED: no installer made"; exit 1; }
  # Its own process, so that the X session ends (with the installer) before the Wine prefix goes.
  bash "$0" "$build" "$assets" "$out" inner "$installer"
  exit $?
fi

set -e
installer=$5
. "$here/../support/x_session.sh"
shots=$out
probe=$build/window-texts-probe.exe
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
# The window's title, which goes on to name the page after the welcome.
title="Cloudpop Setup"
start_xvfb 800x600

"$wine" "$installer" >"$out/installer-output.txt" 2>&1 &
installer_pid=$!
started_pids+=("$installer_pid")
wait_for_window "$installer_pid" --name "^$title" >/dev/null

# The installer's controls, one a line: class, place on the screen, text (the probe's).
controls() { "$wine" "$probe" "$title" 2>/dev/null | tr -d '\r'; }
# The place "X,Y WxH" of the first control of CLASS whose text matches the pattern.
control_place() {  # class pattern
  awk -F '\t' -v class="$1" -v pattern="$2" '$1 == class && $3 ~ pattern { print $2; exit }' \
    "$out/controls.txt"
}
# Whether the installer shows every text (an extended regular expression, anchored) given.
shows_texts() {
  local text
  controls >"$out/controls.txt" || return 1
  for text in "$@"; do
    cut -f 3 "$out/controls.txt" | grep -Eqx -- "$text" || return 1
  done
}
# Waits (a minute at most) for a page by its texts, then screenshots it as NAME.
page() {  # name text...
  wait_until 60 shows_texts "${@:2}" || {
    shot "$1-failed"
    fail "$1: the page never showed $(printf '"%s" ' "${@:2}"); it shows: $(cut -f 3 "$out/controls.txt" | paste -sd '|')"
  }
  shot "$1"
  echo "$1: $(awk -F '\t' '$1 != "Button" && $3 != "" && $3 !~ /^\xef\xbf\xbf/ { print $3 }' "$out/controls.txt" | cut -c 1-60 | paste -sd '|')"
}
# Whether the finish page's box for running the game is ticked ("checked") or not ("").
run_box_is() {
  controls >"$out/controls.txt" &&
    [[ $(awk -F '\t' '$1 == "Button" && $3 == "&Run Cloudpop" { print $4 }' "$out/controls.txt") == "$1" ]]
}
# The region WxH+X+Y of a place "X,Y WxH".
region() { local place=$1; echo "${place#* }+${place%% *}" | tr , +; }
# Clicks the middle of the button whose text matches.
click() {  # pattern
  local place x y w h
  place=$(control_place Button "$1")
  [[ -n $place ]] || fail "no button \"$1\" on the page"
  IFS=', x' read -r x y w h <<<"$place"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}
# The game's picture on the welcome and finish pages: the picture control (a static one with no
# text, as tall as the page) shows installer-side.bmp.
expect_picture() {  # shot
  local place picture_region
  place=$(awk -F '\t' '$1 == "Static" && $3 == "" { split($2, p, "[ x]"); if (p[3] > 250) { print $2; exit } }' \
    "$out/controls.txt")
  [[ -n $place ]] || fail "$1: no picture on the page"
  picture_region=$(region "$place")
  shows "$1" "$picture_region" "$assets/icons/installer-side.bmp" ||
    fail "$1: the picture at $picture_region is not installer-side.bmp (difference $(difference "$1" "$picture_region" "$assets/icons/installer-side.bmp"))"
  echo "$1: the game's picture at $picture_region (difference $(difference "$1" "$picture_region" "$assets/icons/installer-side.bmp"))"
}

page 01-welcome "Welcome to Cloudpop $version" "Balloons rise through a cartoon sky: .*" "&Next >"
expect_picture 01-welcome
click "&Next >"
page 02-licence-game "The game's licence" "What you may do with the game:" "Cloudpop is yours to play, .*"
# Enter presses the page's default button: with no window manager the keyboard goes to the
# window under the pointer, still on the installer after the click.
xdotool key Return
page 03-licence-artwork "The pictures' licence" "What you may do with its pictures:" "The game's pictures, its icon .*"
click "&Next >"
page 04-who-for "Choose Users" "Install just for me"
click "&Next >"
page 05-parts "Choose Components"
click "&Next >"
page 06-folder "Choose Install Location" "&Install"
folder=$(awk -F '\t' '$1 == "Edit" { print $3; exit }' "$out/controls.txt")
[[ -n $folder ]] || fail "the folder page shows no folder"
echo "06-folder: $folder"
click "&Install"
page 07-finish "Completing Cloudpop Setup" "&Run Cloudpop" "&Finish"
expect_picture 07-finish
run_box_is checked || fail "07-finish: the run box is not ticked"
click "&Run Cloudpop"
wait_until 30 run_box_is "" || fail "08-finish-without-running: the run box stays ticked"
shot 08-finish-without-running
click "&Finish"
wait_until 60 process_ended "$installer_pid" || fail "the installer did not end at Finish"
installed=$(realpath -m "$("$wine" winepath -u "$folder\\cloudpop.exe" 2>/dev/null)")
cmp -s "$installed" "$build/cloudpop.exe" || fail "no cloudpop.exe as built in $folder"
echo "installed in $folder; the screenshots are in $out"
echo "PASS"
