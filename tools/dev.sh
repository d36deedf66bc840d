#!/usr/bin/env bash
# One command for each thing a developer does: installs what is missing, builds, then plays,
# tests or measures.
#   bash tools/dev.sh play [--windowed]   build and start the game
#   bash tools/dev.sh test                build and run every test
#   bash tools/dev.sh bench               build and run the benchmarks
#   bash tools/dev.sh windows             build cloudpop.exe and cloudpop-sim.exe for Windows
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CLOUDPOP_BUILD_DIR:-$here/build}
windows_build=${CLOUDPOP_WINDOWS_BUILD_DIR:-$here/build-windows}
export CLOUDPOP_WINDOWS_BUILD_DIR=$windows_build

# Debian package names; on other systems install their equivalents.
packages_build="g++ make cmake pkg-config libsdl2-dev libpng-dev libjpeg-dev zlib1g-dev libgtest-dev"
packages_test="xvfb xauth xdotool x11-utils imagemagick matchbox-window-manager"
# The robustness runs: memcheck, and clang with its sanitizer and libFuzzer runtimes.
packages_robustness="valgrind clang libclang-rt-14-dev"
# The Windows executables' tests run them under Wine (tools/windows/build.sh installs the cross
# compiler and the rest of the Windows build's packages).
packages_windows_test="wine wine64"

# shellcheck source=install_missing.sh
. "$here/tools/install_missing.sh"

build_all() {
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)"
}

case "${1:-}" in
  play)
    shift
    install_missing $packages_build
    build_all
    exec "$build/game/cloudpop" "$@"
    ;;
  test)
    install_missing $packages_build $packages_test $packages_robustness
    # On Debian the Windows build and its tests come too; elsewhere they run where the mingw-w64
    # cross compiler and Wine are installed.
    command -v apt-get >/dev/null && install_missing $packages_windows_test
    build_all
    status=0
    ctest --test-dir "$build" --output-on-failure || status=$?
    # The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer, but for the real
    # game under Xvfb (slow there, and its code is what the simulated runs cover) and the memcheck
    # (valgrind cannot run sanitized programs); then each fuzzer for a minute (tests/fuzz).
    robustness_status=0
    cmake -S "$here" -B "$build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLOUDPOP_SANITIZE=ON >/dev/null &&
      cmake --build "$build-asan" -j "$(nproc)" &&
      ctest --test-dir "$build-asan" --output-on-failure -E 'xvfb|display_smoke|memcheck' || robustness_status=$?
    CC=clang CXX=clang++ cmake -S "$here" -B "$build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLOUDPOP_FUZZ=ON >/dev/null &&
      cmake --build "$build-fuzz" -j "$(nproc)" --target picture_fuzzer strip_fuzzer &&
      bash "$here/tests/fuzz/run_fuzzers.sh" "$build-fuzz" 60 "$build-fuzz/fuzzing" || robustness_status=$?
    [ "$robustness_status" = 0 ] || status=$robustness_status
    if command -v apt-get >/dev/null || command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
      windows_status=0
      bash "$here/tools/windows/build.sh" >/dev/null || windows_status=$?
      if [ "$windows_status" = 0 ]; then
        cmake -S "$here/tests/windows" -B "$build/windows-tests" -DWINDOWS_BUILD="$windows_build" \
          -DLINUX_BUILD="$build" >/dev/null &&
          ctest --test-dir "$build/windows-tests" --output-on-failure || windows_status=$?
      fi
      [ "$windows_status" = 0 ] || status=$windows_status
    else
      echo "cloudpop: no mingw-w64 cross compiler: the Windows build and its tests are left out"
    fi
    exit $status
    ;;
  bench)
    install_missing $packages_build $packages_test
    build_all
    "$here/tests/bench/run_benchmarks.sh" "$build"
    ;;
  windows)
    bash "$here/tools/windows/build.sh"
    ;;
  *)
    echo "usage: bash tools/dev.sh play [game options] | test | bench | windows" >&2
    exit 2
    ;;
esac
