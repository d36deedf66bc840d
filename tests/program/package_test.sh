#!/usr/bin/env bash
# The packages as a player gets them (built by `bash tools/dev.sh package` into DIST):
#   the .deb: lintian, desktop-file-validate on its desktop entry and appstreamcli on its
#     metadata, all without an error or a warning; installed with apt-get, `cloudpop --version`
#     from a player's PATH, the installed game under Xvfb with the icon set and the window class
#     its desktop entry names, closed from the window's close box with exit code 0; then removed,
#     with no file of it left behind;
#   the Windows zip: its cloudpop.exe is the one the Wine tests ran, a console program carrying
#     its icon, version and manifest resources, beside README.txt in CR LF and the licences, the
#     licence of each library linked into it among them;
#   the Windows installer (installed under Wine by tests/windows/installer.sh): no larger than
#     the zip, a 64-bit program that asks for no administrator, carrying the game's icon and a
#     version like the game's.
# Usage: package_test.sh DIST LINUX_BUILD WINDOWS_BUILD
# Installing needs root (or sudo); without it that part is skipped with a message.
set -euo pipefail

dist=$1 linux_build=$2 windows_build=$3
phase=${4:-}

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

if [[ $phase == play ]]; then
  # On its own Xvfb screen: the installed game, its window found by its class, inspected and
  # closed.
  game=$5 app_id=$6 shots=$7
  . "$(dirname "$0")/../support/x_session.sh"
  start_xvfb 800x600
  start_game --windowed
  window=$(wait_for_window "$game_pid" --classname "^${app_id//./\\.}\$")
  class=$(xprop -id "$window" WM_CLASS)
  [[ $class == "WM_CLASS(STRING) = \"$app_id\", \"$app_id\"" ]] || fail "window class: $class"
  icon=$(xprop -id "$window" _NET_WM_ICON)
  [[ ${icon%%$'\n'*} == *"Icon (64 x 64)"* ]] || fail "no 64 x 64 window icon: ${icon:0:80}"
  echo "window $window: $class; _NET_WM_ICON: 64 x 64"
  "$linux_build/tests/program/send_close" "$window"
  expect_game_exit 0 "the close request"
  exit 0
fi

deb=$(ls "$dist"/cloudpop_*.deb)
zip=$(ls "$dist"/cloudpop-*-windows-x64.zip)
installer=$(ls "$dist"/cloudpop-*-windows-x64-setup.exe)
work=$(mktemp -d)
installed=
# A failed check still removes what it installed.
cleanup() {
  [[ -n $installed ]] && "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=900 purge -y -qq cloudpop \
    >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
echo "packages: $(stat -c '%n %s bytes' "$deb" "$zip" "$installer" | sed "s|$dist/||g" | paste -sd ';' | sed 's/;/; /g')"

# ---- The .deb's checks ------------------------------------------------------------------------
# Lintian's own complaint about running as root is not about the package.
lintian_out=$(lintian --fail-on error,warning "$deb" 2>&1 | grep -v '^running with root privileges' || true)
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian: $lintian_out"
echo "lintian: ${lintian_out:-no tags}"

dpkg-deb -x "$deb" "$work/unpacked"
desktop=$(ls "$work"/unpacked/usr/share/applications/*.desktop)
metainfo=$(ls "$work"/unpacked/usr/share/metainfo/*.metainfo.xml)
validation=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $validation"
[[ -z $validation ]] || fail "desktop-file-validate: $validation"
echo "desktop-file-validate: no messages"
validation=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli: $validation"
grep -qE '^[EW]:' <<<"$validation" && fail "appstreamcli: $validation"
echo "appstreamcli validate --no-net: ${validation//$'\n'/ }"

# The desktop entry's name is the window class, the icon's name and the metadata's id.
app_id=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[[ $(basename "$desktop") == "$app_id.desktop" ]] || fail "desktop entry $(basename "$desktop") for class $app_id"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry's icon is not $app_id"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metadata's id is not $app_id"
for size in 16 24 32 48 64 128 256; do
  [[ -f $work/unpacked/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png ]] || fail "no $size px icon"
done

# ---- Installed, played, removed ----------------------------------------------------------------
# sudo resets the environment: the variable goes in through env, after it.
as_root=(env DEBIAN_FRONTEND=noninteractive)
if [[ $(id -u) != 0 ]]; then
  if ! sudo -n true 2>/dev/null; then
    echo "skipped: installing the package needs root or sudo without a password"
    installed_checks=skipped
  fi
  as_root=(sudo -n "${as_root[@]}")
fi
if [[ ${installed_checks:-} != skipped ]]; then
  # One installation at a time on this machine, whoever runs the tests.
  exec 9>/tmp/cloudpop-package-test.lock
  flock 9
  installed=yes
  "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends "$deb" >"$work/install.log" 2>&1 || fail "apt-get install: $(cat "$work/install.log")"
  dpkg-query -L cloudpop >"$work/files"
  # A player's PATH, with the games folder in it (root's has none): read from /etc/profile as an
  # ordinary user reads it.
  player() {
    if [[ $(id -u) == 0 ]]; then
      setpriv --reuid=nobody --regid=nogroup --clear-groups env -i sh -c ". /etc/profile; $1"
    else
      sh -c "$1"
    fi
  }
  found=$(player 'command -v cloudpop') || fail "cloudpop is not on a player's PATH"
  version=$(player 'cloudpop --version') || fail "cloudpop --version failed"
  [[ $version == "cloudpop 1.0" ]] || fail "cloudpop --version printed: $version"
  echo "installed: $found; cloudpop --version: $version"
  mkdir -p "$work/play"
  bash "$0" "$dist" "$linux_build" "$windows_build" play \
    "$found" "$app_id" "$work/play" || fail "the installed game under Xvfb"
  "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=900 purge -y -qq cloudpop \
    >"$work/remove.log" 2>&1 || fail "apt-get purge: $(cat "$work/remove.log")"
  installed=
  left=$(while read -r path; do if [[ -f $path || -L $path ]]; then echo "$path"; fi; done <"$work/files")
  [[ -z $left ]] || fail "left behind after removal: $left"
  dpkg-query -W -f='${Status}' cloudpop 2>/dev/null | grep -q "install ok installed" && fail "still installed"
  echo "removed: none of its $(wc -l <"$work/files") paths left as a file"
fi

# ---- The Windows zip ---------------------------------------------------------------------------
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip")
top=$(ls "$work/zip")
exe=$work/zip/$top/cloudpop.exe
for name in cloudpop.exe README.txt LICENSE.txt LICENSE-artwork.txt CREDITS.txt; do
  [[ -f $work/zip/$top/$name ]] || fail "the zip has no $name"
done
cmp -s "$exe" "$windows_build/cloudpop.exe" || fail "the zip's cloudpop.exe is not the one the Wine tests ran"
# The libraries linked into cloudpop.exe, each known by words of its own in the executable, and
# the licence each needs in third-party/: there, mentioning the library, in CR LF, and named by
# the README there.
strings "$exe" >"$work/exe-text.txt"
third_party=$work/zip/$top/third-party
notices=()
licence_of() {
  local notice=$1 in_exe=$2 in_notice=$3
  grep -qF "$in_exe" "$work/exe-text.txt" || fail "cloudpop.exe has no \"$in_exe\": is the library of $notice still in it?"
  [[ -f $third_party/$notice ]] || fail "the zip has no third-party/$notice"
  grep -qF "$in_notice" "$third_party/$notice" || fail "third-party/$notice does not mention \"$in_notice\""
  [[ $(grep -c '' "$third_party/$notice") == $(grep -c $'\r$' "$third_party/$notice") ]] ||
    fail "third-party/$notice is not in CR LF"
  grep -qF "$notice" "$third_party/README.txt" || fail "third-party/README.txt does not name $notice"
  notices+=("$notice")
}
#          notice             words in cloudpop.exe              words in the notice
licence_of SDL2.txt           "SDL_VIDEODRIVER"                  "Sam Lantinga"
licence_of libpng.txt         "libpng version"                   "libpng"
licence_of libjpeg-turbo.txt  "Bogus Huffman table definition"   "libjpeg-turbo"
licence_of zlib.txt           "inflate 1."                       "Mark Adler"
licence_of mingw-w64.txt      "Mingw-w64 runtime failure"        "winpthreads"
licence_of gcc.txt            "terminate called recursively"     "GCC RUNTIME LIBRARY EXCEPTION"
for name in README.txt LICENSE.txt; do
  lines=$(grep -c '' "$work/zip/$top/$name")
  crlf=$(grep -c $'\r$' "$work/zip/$top/$name")
  [[ $lines == "$crlf" ]] || fail "$name: $crlf of $lines lines end in CR LF"
done
objdump=x86_64-w64-mingw32-objdump
headers=$($objdump -p "$exe")
grep -q 'Subsystem.*(Windows CUI)' <<<"$headers" || fail "cloudpop.exe is not a console program"
imports=$(grep 'DLL Name' <<<"$headers" | awk '{print tolower($3)}' | sort | paste -sd ' ')
# The resource types in objdump's listing of the resource directory: its top-level entries.
resources=$(sed -n '/rsrc Resource Directory/,$p' <<<"$headers" | grep -E '^[0-9a-f]+   Entry: ID:' |
  awk '{ print $4 }' | tr -d , | while read -r id; do
    case $((id)) in 3) echo icon ;; 14) echo icon-group ;; 16) echo version ;; 24) echo manifest ;; *) echo "type-$((id))" ;; esac
  done | paste -sd ' ' || true)
[[ $resources == "icon icon-group version manifest" ]] || fail "cloudpop.exe's resources: ${resources:-none}"
# The version block's strings are stored in UTF-16, the manifest in UTF-8.
strings -e l "$exe" >"$work/utf16.txt"
for text in "FileVersion" "1.0.0.0" "ProductName" "Cloudpop" "CompanyName" "Pipwhistle Games"; do
  grep -qF "$text" "$work/utf16.txt" || fail "cloudpop.exe's version has no \"$text\""
done
strings "$exe" >"$work/text.txt"
grep -q 'level="asInvoker"' "$work/text.txt" || fail "cloudpop.exe's manifest does not run it asInvoker"
grep -q '<dpiAware[^>]*>true/pm</dpiAware>' "$work/text.txt" || fail "cloudpop.exe's manifest is not DPI-aware"
echo "zip: cloudpop.exe as tested under Wine, console subsystem, resources: $resources; imports: $imports"
echo "zip: third-party/ licences of the libraries in cloudpop.exe: ${notices[*]}"

# ---- The Windows installer ---------------------------------------------------------------------
installer_size=$(stat -c %s "$installer") zip_size=$(stat -c %s "$zip")
((installer_size <= zip_size)) || fail "the installer ($installer_size bytes) is larger than the zip ($zip_size bytes)"
headers=$($objdump -p "$installer")
grep -q 'Magic.*(PE32+)' <<<"$headers" || fail "the installer is not a 64-bit program"
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "the installer is not a windowed program"
strings "$installer" >"$work/installer-text.txt"
grep -q 'requestedExecutionLevel level="asInvoker"' "$work/installer-text.txt" ||
  fail "the installer's manifest asks for more than the user's own rights"
icon=$(python3 "$(dirname "$0")/../windows/carries_icon.py" "$installer" "$(dirname "$0")/../../assets/icons/icon.ico") ||
  fail "the installer does not carry the game's icon: $icon"
strings -e l "$installer" >"$work/installer-utf16.txt"
for text in "FileVersion" "1.0.0.0" "ProductName" "Cloudpop" "CompanyName" "Pipwhistle Games" \
  "FileDescription" "Cloudpop Setup" "LegalCopyright" "Copyright (c) 2026 The Cloudpop developers"; do
  grep -qxF "$text" "$work/installer-utf16.txt" || fail "the installer's version has no \"$text\""
done
echo "installer: $installer_size bytes (the zip $zip_size), 64-bit, asInvoker, the game's icon ($icon), version 1.0.0.0"
echo "package checks passed"
