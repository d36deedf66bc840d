#!/usr/bin/env bash
# The Windows executables stand alone: each one imports only Windows' own DLLs (no SDL, libpng,
# libjpeg, zlib, C++ runtime or winpthread DLL beside it), is a console-subsystem program and has
# no link timestamp in its header.
# Usage: executables.sh EXE...
set -uo pipefail
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || { echo "skipped: $objdump is not installed"; exit 77; }

# The DLLs of Windows itself that the game and SDL may import.
allowed=(advapi32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll
  setupapi.dll shell32.dll user32.dll version.dll winmm.dll)

# A little-endian 32-bit number at a byte offset of a file.
u32() { od -An -t u4 -j "$2" -N 4 --endian=little "$1" | tr -d ' '; }
u16() { od -An -t u2 -j "$2" -N 2 --endian=little "$1" | tr -d ' '; }

status=0
for exe in "$@"; do
  name=$(basename "$exe")
  [ -f "$exe" ] || { echo "FAILED: $exe does not exist"; status=1; continue; }
  header=$(u32 "$exe" 60)  # e_lfanew: where the PE header starts
  [ "$(u32 "$exe" "$header")" = $((0x4550)) ] ||  # "PE\0\0"
    { echo "FAILED: $name is not a PE executable"; status=1; continue; }
  # COFF header: machine at +4, timestamp at +8; optional header at +24, its subsystem at +68.
  machine=$(u16 "$exe" $((header + 4)))
  stamp=$(u32 "$exe" $((header + 8)))
  subsystem=$(u16 "$exe" $((header + 24 + 68)))
  [ "$machine" = $((0x8664)) ] || { echo "FAILED: $name is for machine $machine, not x86-64"; status=1; }
  [ "$subsystem" = 3 ] || { echo "FAILED: $name has subsystem $subsystem, not 3 (console)"; status=1; }
  [ "$stamp" = 0 ] || { echo "FAILED: $name carries the link timestamp $stamp"; status=1; }
  imports=$("$objdump" -p "$exe" | awk '/DLL Name:/ { print tolower($3) }' | sort -u)
  [ -n "$imports" ] || { echo "FAILED: $name lists no imported DLL at all"; status=1; }
  for dll in $imports; do
    case " ${allowed[*]} " in
      *" $dll "*) ;;
      *) echo "FAILED: $name imports $dll, which is not a Windows system DLL"; status=1 ;;
    esac
  done
  echo "$name: $(stat -c %s "$exe") bytes, subsystem $subsystem, timestamp $stamp, imports: ${imports//$'\n'/ }"
done
[ $status = 0 ] && echo "PASS"
exit $status
