#!/usr/bin/env bash
# The seam between the game and the platform: builds each probe of CMakeLists.txt beside this
# script, as the game's files are compiled. The contract's headers must build; every other header
# of the platform must fail to build because the game's include folders do not hold it.
#
#   seam_test.sh BUILD_DIR TARGET=HEADER...
set -uo pipefail
build=$1
shift
status=0
for probe in "$@"; do
  target=${probe%%=*} header=${probe#*=}
  output=$(cmake --build "$build" --target "$target" 2>&1)
  built=$?
  case $header in
    platform.h | platform_codes.h)
      if ((built != 0)); then
        echo "a file of the game cannot include the contract's $header:" >&2
        echo "$output" >&2
        status=1
      fi
      ;;
    *)
      if ((built == 0)); then
        echo "a file of the game can include $header: only the contract may be in its sight" >&2
        status=1
      elif ! grep -qE "$header(: No such file| file not found|' file not found)" <<<"$output"; then
        echo "the probe of $header failed for another reason than a missing header:" >&2
        echo "$output" >&2
        status=1
      fi
      ;;
  esac
done
exit $status
