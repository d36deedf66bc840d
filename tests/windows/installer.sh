#!/usr/bin/env bash
# The Windows installer under Wine, in a prefix of its own: built by cpack from the Windows
# build (with a copy of it one version higher), it installs silently (/S) for the current user
# into the user's programs folder; the installed cloudpop.exe is the one the other Windows tests
# ran and prints its version; the Start menu shortcut points at it (read from the .lnk itself);
# the entry in the list of installed apps has the fields Windows shows; the game started through
# the shortcut's target as Explorer starts it shows the title menu under Xvfb with no console
# window beside it (game_xvfb.sh), and from a command prompt still prints its version; the higher
# version installed over it leaves one entry and one folder; the entry's quiet uninstall removes the
# files, the shortcut and the entry; installed and uninstalled again for all users (/AllUsers),
# it goes into Program Files; and nothing of the game is left under the prefix.
# Usage: installer.sh WINDOWS_BUILD_DIR ASSETS_DIR OUTPUT_DIR
# Exit status 77 (skipped) when Wine, makensis, python3, Xvfb, xdotool, xwininfo or ImageMagick
# is missing.
set -uo pipefail
build=$1 assets=$2 out=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for tool in makensis python3 Xvfb xdotool xwininfo import compare; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
. "$here/wine_env.sh"
# Wine would otherwise copy each shortcut into the host's own menus, outside the prefix.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

fail() {
  echo "FAILED: $*"
  exit 1
}

# ---- The installers --------------------------------------------------------------------------
# The newer one lacks CREDITS.txt, as a newer version may drop a file: the upgrade removes it.
rm -rf "$out" && mkdir -p "$out"
dropped=CREDITS.txt
echo "file(REMOVE \"\${CPACK_TEMPORARY_DIRECTORY}/$dropped\")" >"$out/drop-file.cmake"
config=$build/CPackConfig.cmake
setting() { sed -n "s/^set($1 \"\(.*\)\")\$/\1/p" "$config"; }
version=$(setting CPACK_PACKAGE_VERSION)
major=$(setting CPACK_PACKAGE_VERSION_MAJOR) minor=$(setting CPACK_PACKAGE_VERSION_MINOR)
next_minor=$((minor + 1))
next=$major.$next_minor
cpack --config "$config" -G NSIS -B "$out/this" >"$out/cpack.log" 2>&1 || fail "cpack: $(tail -n 5 "$out/cpack.log")"
cpack --config "$config" -G NSIS -B "$out/next" -D CPACK_PACKAGE_VERSION="$next" \
  -D CPACK_PACKAGE_VERSION_MINOR="$next_minor" -D CPACK_PACKAGE_FILE_NAME="cloudpop-$next-windows-x64" \
  -D CPACK_PRE_BUILD_SCRIPTS="$out/drop-file.cmake" \
  >"$out/cpack-next.log" 2>&1 || fail "cpack of version $next: $(tail -n 5 "$out/cpack-next.log")"
{ installer=$(ls "$out"/this/*-setup.exe) && newer=$(ls "$out"/next/*-setup.exe); } || fail "no installer made"
echo "installers: $(basename "$installer") ($(stat -c %s "$installer") bytes), $(basename "$newer")"

# ---- Where things go in this prefix ----------------------------------------------------------
# A Windows path as Linux sees it, through drive_c rather than Wine's link to it.
unix_path() { realpath -m "$("$wine" winepath -u "$1" 2>/dev/null)"; }
windows_variable() { "$wine" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
programs=$(unix_path "$(windows_variable LOCALAPPDATA)\\Programs")
start_menu=$(unix_path "$(windows_variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")
temp=$(unix_path "$(windows_variable TEMP)")
[[ $programs == "$WINEPREFIX"/* && $start_menu == "$WINEPREFIX"/* && $temp == "$WINEPREFIX"/* ]] ||
  fail "the prefix's folders are not known: $programs, $start_menu, $temp"
# Wine links the desktop to the host's own desktop or home: here it is a folder of the prefix's,
# so that a desktop shortcut stays in the prefix.
desktop=$(unix_path "$(windows_variable USERPROFILE)")/Desktop
{ rm -f "$desktop" && mkdir "$desktop"; } || fail "no desktop folder of the prefix's own"
key='Software\Microsoft\Windows\CurrentVersion\Uninstall'

# The game's entries in the list of installed apps under a registry root (HKCU or HKLM): the
# keys whose name shown is the game's, one a line.
entries() {
  "$wine" reg query "$1\\$key" /s 2>/dev/null | tr -d '\r' |
    awk '/^HKEY_/ { entry = $0 } /^    DisplayName    REG_SZ    Cloudpop$/ { print entry }'
}
count_entries() { entries "$1" | grep -c .; }
# The value of a field of the game's entry, or nothing.
field() {  # root field
  local entry
  entry=$(entries "$1" | head -n 1)
  [[ -n $entry ]] || return 0
  "$wine" reg query "$entry" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^    $2    REG_[A-Z_]*    //p"
}

# A shell link's target: the local path in its LinkInfo, after the header and the optional list
# of shell items (the .lnk format: a 76-byte header whose flags say which parts follow).
u16() { od -An -t u2 -j "$2" -N 2 --endian=little "$1" | tr -d ' '; }
u32() { od -An -t u4 -j "$2" -N 4 --endian=little "$1" | tr -d ' '; }
link_target() {
  local lnk=$1 flags info=76
  flags=$(u32 "$lnk" 20)
  ((flags & 1)) && info=$((info + 2 + $(u16 "$lnk" 76)))  # HasLinkTargetIDList
  ((flags & 2)) || return 1                                # HasLinkInfo
  tail -c +$((info + $(u32 "$lnk" $((info + 16))) + 1)) "$lnk" | tr '\0' '\n' | head -n 1
}

find "$WINEPREFIX" | sort >"$out/before.txt"

# ---- Installed silently ----------------------------------------------------------------------
"$wine" "$installer" /S >"$out/install.log" 2>&1 || fail "the silent install ended with $?"
WINEPREFIX=$WINEPREFIX wineserver -w
location=$(field HKCU InstallLocation)
[[ -n $location ]] || fail "no uninstall entry for the current user"
folder=$(unix_path "$location")
[[ $folder == "$programs/Cloudpop" ]] || fail "installed in $location, not the user's programs folder ($programs)"
(($(count_entries HKLM) == 0)) || fail "an entry for all users was written by a per-user install"
game=$folder/cloudpop.exe
cmp -s "$game" "$build/cloudpop.exe" || fail "the installed cloudpop.exe is not the one the Wine tests ran"
printed=$("$wine" "$game" --version 2>/dev/null | tr -d '\r')
[[ $printed == "cloudpop $version" ]] || fail "the installed cloudpop.exe --version printed: $printed"
for name in README.txt LICENSE.txt LICENSE-artwork.txt CREDITS.txt third-party/README.txt \
  third-party/SDL2.txt Uninstall.exe; do
  [[ -f $folder/$name ]] || fail "no $name installed"
done
icon=$(python3 "$here/carries_icon.py" "$folder/Uninstall.exe" "$assets/icons/icon.ico") ||
  fail "the uninstaller does not carry the game's icon: $icon"
echo "installed in $location: cloudpop.exe as tested, --version: $printed; Uninstall.exe's icon: $icon"

# The entry in the list of installed apps.
size=$(find "$folder" -type f -printf '%s\n' | awk '{ n += $1 } END { print int(n / 1024) }')
uninstall="\"$location\\Uninstall.exe\" /CurrentUser"
#           field                 value
for check in "DisplayName|Cloudpop" \
  "Publisher|Pipwhistle Games" \
  "DisplayVersion|$version" \
  "DisplayIcon|$location\\cloudpop.exe,0" \
  "EstimatedSize|$(printf '0x%x' "$size")" \
  "UninstallString|$uninstall" \
  "QuietUninstallString|$uninstall /S"; do
  name=${check%%|*} expected=${check#*|}
  value=$(field HKCU "$name")
  [[ $value == "$expected" ]] || fail "the entry's $name is \"$value\", not \"$expected\""
  echo "entry: $name = $value"
done

# The Start menu's shortcut, and no desktop one unless asked for.
shortcut=$start_menu/Cloudpop.lnk
[[ -f $shortcut ]] || fail "no Start menu shortcut $shortcut"
target=$(link_target "$shortcut") || fail "the shortcut has no target path"
[[ $target == "$location\\cloudpop.exe" ]] || fail "the shortcut points at $target"
[[ ! -e $desktop/Cloudpop.lnk ]] || fail "a desktop shortcut nobody chose"
echo "Start menu shortcut: $target"

# ---- The game through the shortcut -----------------------------------------------------------
# game_xvfb.sh's own X session, in this prefix: its own process, so that the X server ends with
# the game before the prefix goes.
mkdir -p "$out/screens"
export wine
as_from_explorer=1 bash "$here/game_xvfb.sh" "$(unix_path "$target")" "$assets" "$out/screens" inner ||
  fail "the game started through the shortcut"
printed=$("$wine" cmd /c "$target" --version 2>/dev/null | tr -d '\r')
[[ $printed == "cloudpop $version" ]] || fail "from a command prompt, --version printed: $printed"
echo "from a command prompt: $printed"

# ---- Upgraded --------------------------------------------------------------------------------
"$wine" "$newer" /S >"$out/upgrade.log" 2>&1 || fail "the silent upgrade ended with $?"
WINEPREFIX=$WINEPREFIX wineserver -w
(($(count_entries HKCU) == 1 && $(count_entries HKLM) == 0)) ||
  fail "after the upgrade: $(count_entries HKCU) entries for the user, $(count_entries HKLM) for all users"
[[ $(field HKCU DisplayVersion) == "$next" ]] || fail "after the upgrade the entry's version is $(field HKCU DisplayVersion)"
[[ $(field HKCU InstallLocation) == "$location" ]] || fail "upgraded into $(field HKCU InstallLocation)"
folders=$(ls "$programs")
[[ $folders == Cloudpop ]] || fail "after the upgrade the programs folder holds: $folders"
cmp -s "$game" "$build/cloudpop.exe" || fail "no cloudpop.exe after the upgrade"
[[ ! -e $folder/$dropped ]] || fail "the older version's $dropped is still there after the upgrade"
shortcuts=$(find "$start_menu" -iname '*cloudpop*' | wc -l)
((shortcuts == 1)) || fail "after the upgrade the Start menu has $shortcuts shortcuts of the game"
echo "upgraded to $next: one entry, one folder without the older version's $dropped, one shortcut"

# ---- Uninstalled -----------------------------------------------------------------------------
# Runs the quiet uninstall command of the game's entry under a registry root. The uninstaller
# runs from a copy of itself in the temporary folder, which it leaves to Windows to remove at the
# next start: all of it ends, and then the prefix restarts.
uninstall_quietly() {  # root
  local quiet uninstaller arguments
  quiet=$(field "$1" QuietUninstallString)
  uninstaller=${quiet#\"} && uninstaller=${uninstaller%%\"*}
  read -ra arguments <<<"${quiet##*\"}"
  "$wine" "$uninstaller" "${arguments[@]}" >>"$out/uninstall.log" 2>&1 || fail "$quiet ended with $?"
  WINEPREFIX=$WINEPREFIX wineserver -w
  "$wine" wineboot -r >/dev/null 2>&1
  WINEPREFIX=$WINEPREFIX wineserver -w
}
uninstall_quietly HKCU
[[ -z $(field HKCU DisplayName) ]] || fail "the entry is still there"
[[ ! -e $folder ]] || fail "left in the game's folder: $(cd "$folder" && find . | paste -sd ' ')"
[[ ! -e $shortcut ]] || fail "the Start menu shortcut is still there"
echo "uninstalled: the entry, the folder and the shortcut gone"

# ---- For all users ---------------------------------------------------------------------------
# Wine's user is an administrator: /AllUsers installs into Program Files, with the Start menu
# shortcut and the entry that every user has.
"$wine" "$installer" /S /AllUsers >"$out/install-all-users.log" 2>&1 || fail "the install for all users ended with $?"
WINEPREFIX=$WINEPREFIX wineserver -w
everyone=$(field HKLM InstallLocation)
[[ $(unix_path "$everyone") == "$(unix_path "$(windows_variable ProgramFiles)")/Cloudpop" ]] ||
  fail "installed for all users in \"$everyone\", not Program Files"
(($(count_entries HKCU) == 0)) || fail "an entry for the user alone was written by an install for all users"
cmp -s "$(unix_path "$everyone")/cloudpop.exe" "$build/cloudpop.exe" || fail "the cloudpop.exe for all users is not the one tested"
common_shortcut=$(unix_path "$(windows_variable ProgramData)\\Microsoft\\Windows\\Start Menu\\Programs")/Cloudpop.lnk
[[ -f $common_shortcut ]] || fail "no Start menu shortcut for all users"
target=$(link_target "$common_shortcut")
[[ $target == "$everyone\\cloudpop.exe" ]] || fail "the shortcut for all users points at $target"
[[ $(field HKLM QuietUninstallString) == "\"$everyone\\Uninstall.exe\" /AllUsers /S" ]] ||
  fail "the entry for all users uninstalls with $(field HKLM QuietUninstallString)"
echo "installed for all users in $everyone, its shortcut for all users"
uninstall_quietly HKLM
[[ -z $(field HKLM DisplayName) ]] || fail "the entry for all users is still there"
[[ ! -e $(unix_path "$everyone") ]] || fail "the folder for all users is still there"
[[ ! -e $common_shortcut ]] || fail "the Start menu shortcut for all users is still there"

# ---- Nothing left ----------------------------------------------------------------------------
find "$WINEPREFIX" | sort >"$out/after.txt"
# New paths other than the user's programs folder, which Windows has from the start and the
# installer made here, and the emptied folders of the uninstaller's copies in the temporary
# folder (NSIS asks for each to be removed at the restart before its contents, so it stays,
# empty); and any mention of the game in the registry.
left=$(comm -13 "$out/before.txt" "$out/after.txt" | while read -r path; do
  [[ $path == "$programs" ]] && continue
  [[ $path == "$temp"/~nsu*.tmp && ${path#"$temp"/} != */* ]] && continue
  echo "$path"
done)
[[ -z $left ]] || fail "left under the prefix: $left"
mentions=$(grep -i -a -h 'cloudpop\|pipwhistle' "$WINEPREFIX"/*.reg)
[[ -z $mentions ]] || fail "left in the registry: $mentions"
echo "uninstalled both: no file, shortcut or registry entry of the game left"
echo "PASS"
