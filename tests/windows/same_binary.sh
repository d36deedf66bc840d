#!/usr/bin/env bash
# The same sources give the same executables: the Windows programs built again from scratch in
# another folder are byte for byte the ones under test, and so is the installer made from each
# build (when makensis is installed).
# Usage: same_binary.sh SOURCE_DIR WINDOWS_BUILD_DIR
set -uo pipefail
source_dir=$1 build=$2
again=$(mktemp -d)
trap 'rm -rf "$again"' EXIT
CLOUDPOP_WINDOWS_BUILD_DIR=$again bash "$source_dir/tools/windows/build.sh" >"$again.log" 2>&1 ||
  { echo "FAILED: the second build failed:"; tail -n 20 "$again.log"; rm -f "$again.log"; exit 1; }
rm -f "$again.log"
status=0
for exe in cloudpop.exe cloudpop-sim.exe; do
  if cmp -s "$build/$exe" "$again/$exe"; then
    echo "$exe: the same $(stat -c %s "$again/$exe") bytes"
  else
    echo "FAILED: $exe differs between two builds of the same sources: $(cmp "$build/$exe" "$again/$exe")"
    status=1
  fi
done
if command -v makensis >/dev/null; then
  for which in tested again; do
    folder=$build && [ $which = again ] && folder=$again
    cpack --config "$folder/CPackConfig.cmake" -G NSIS -B "$again/installer-$which" >"$again.log" 2>&1 ||
      { echo "FAILED: cpack in $folder: $(tail -n 5 "$again.log")"; status=1; }
  done
  rm -f "$again.log"
  first=$(ls "$again"/installer-tested/*-setup.exe) second=$(ls "$again"/installer-again/*-setup.exe)
  if [ -n "$first" ] && cmp -s "$first" "$second"; then
    echo "$(basename "$first"): the same $(stat -c %s "$first") bytes"
  else
    echo "FAILED: the installer differs between two builds of the same sources: $(cmp "$first" "$second")"
    status=1
  fi
else
  echo "installer: not compared, makensis is not installed"
fi
[ $status = 0 ] && echo "PASS"
exit $status
