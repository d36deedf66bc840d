#!/usr/bin/env bash
# One command for each thing a developer does: installs what is missing, builds, then plays,
# tests or measures.
#   bash tools/dev.sh play [--windowed]   build and start the game
#   bash tools/dev.sh check               build and run the fast tests, for the inner loop
#   bash tools/dev.sh test                build and run every test
#   bash tools/dev.sh bench               build and run the benchmarks
#   bash tools/dev.sh replays             record the golden replays anew (tests/program/replays)
#   bash tools/dev.sh windows             build cloudpop.exe and cloudpop-sim.exe for Windows
#   bash tools/dev.sh package             build the Debian package, the Windows zip and installer into dist/
#   bash tools/dev.sh web                 build the game's web page into build-web/page
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CLOUDPOP_BUILD_DIR:-$here/build}
windows_build=${CLOUDPOP_WINDOWS_BUILD_DIR:-$here/build-windows}
export CLOUDPOP_WINDOWS_BUILD_DIR=$windows_build
web_build=${CLOUDPOP_WEB_BUILD_DIR:-$here/build-web}
export CLOUDPOP_WEB_BUILD_DIR=$web_build

# Debian package names; on other systems install their equivalents.
packages_build=(g++ make cmake pkg-config libsdl2-dev libx11-dev libpng-dev libjpeg-dev zlib1g-dev libgtest-dev)
# libxtst-dev and libxdamage-dev: the input flood's client sends clicks and watches the frames.
# python3-cairo, python3-pil and the fonts: the art generator's check that it still draws the
# committed pictures (tools/art).
packages_test=(xvfb xauth xdotool x11-utils imagemagick matchbox-window-manager libxtst-dev libxdamage-dev
  python3-cairo python3-pil fontconfig fonts-lobster fonts-comic-neue fonts-dejavu-core)
# The fast tests of the files' form (tests/lint): the C++ files' layout and the shell scripts.
packages_lint=(clang-format shellcheck)
# The desktop tests: Xorg with the dummy video driver (modes and monitors), xrandr and xrdb,
# openbox, and weston for Wayland.
packages_desktop_test=(xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils openbox weston)
# The robustness runs: memcheck, and clang (with its sanitizer and libFuzzer runtimes,
# clang_runtime_package).
packages_robustness=(valgrind clang)
# The Windows executables' tests run them under Wine (tools/windows/build.sh installs the cross
# compiler and the rest of the Windows build's packages).
packages_windows_test=(wine wine64)
# The Debian package: its dependencies worked out from the executable (dpkg-shlibdeps, which CPack
# runs on the files `file` finds to be programs), Debian's build flags, and the checks the tests
# run on it. The Windows zip needs the Windows build's own packages only, its installer nsis
# (whose test, among the Windows tests, needs it too).
packages_package=(dpkg-dev file gzip lintian desktop-file-utils appstream nsis)
# The web build's tests run its page in headless Chromium and its harness under Node (which
# Emscripten brings; tools/web/build.sh installs Emscripten and the rest of the web build's
# packages).
packages_web_test=(chromium)

# shellcheck source=install_missing.sh
. "$here/tools/install_missing.sh"

# The builds are configured by the presets of CMakePresets.json, in the folders chosen here.
# Our own builds, for developers and CI, treat warnings as errors (CLOUDPOP_WERROR, set by the
# presets); the packages' builds do not, as a packager's would not. The cross builds
# (tools/windows, tools/web) read it from the environment.
export CLOUDPOP_WERROR=ON

build_all() {
  cmake --preset developer -S "$here" -B "$build" >/dev/null
  cmake --build "$build" -j "$(nproc)"
}

# The Debian package, the Windows zip and the Windows installer, through CPack, into dist/.
build_packages() {
  local package_build=$here/build-package
  # Built apart with Debian's build flags, every hardening one included, as Debian builds its
  # packages, and laid out as Debian wants: the game in /usr/games.
  (
    eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
    export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS"
    cmake --preset package -S "$here" -B "$package_build" >/dev/null
  )
  cmake --build "$package_build" -j "$(nproc)" >/dev/null
  mkdir -p "$here/dist"
  rm -f "$here"/dist/cloudpop_*.deb "$here"/dist/cloudpop-*-windows-x64.zip "$here"/dist/cloudpop-*-windows-x64-setup.exe
  (cd "$package_build" && cpack -B "$package_build/cpack" >/dev/null)
  cp "$package_build"/cpack/cloudpop_*.deb "$here/dist/"
  bash "$here/tools/windows/build.sh" >/dev/null
  (cd "$windows_build" && cpack -B "$windows_build/cpack" >/dev/null)
  cp "$windows_build"/cpack/cloudpop-*-windows-x64.zip "$windows_build"/cpack/cloudpop-*-windows-x64-setup.exe "$here/dist/"
  ls -l "$here"/dist/cloudpop_*.deb "$here"/dist/cloudpop-*-windows-x64.zip "$here"/dist/cloudpop-*-windows-x64-setup.exe
}

case "${1:-}" in
  play)
    shift
    install_missing "${packages_build[@]}"
    build_all
    exec "$build/game/cloudpop" "$@"
    ;;
  check)
    install_missing "${packages_build[@]}" "${packages_lint[@]}"
    build_all
    # The tests labelled fast where they are declared: the GoogleTest programs (the simulated
    # platform, SDL's offscreen driver) and the simulated game's scripts, golden replays among
    # them; no X server, Wine, browser or sanitizer.
    ctest --test-dir "$build" --output-on-failure -L '^fast$' -j "$(nproc)"
    ;;
  test)
    install_missing "${packages_build[@]}" "${packages_lint[@]}" "${packages_test[@]}" \
      "${packages_desktop_test[@]}" "${packages_robustness[@]}"
    # clang's runtimes come for its own version, known once it is installed.
    install_missing "$(clang_runtime_package)"
    # On Debian the Windows build and its tests come too, the packages with their checks, and
    # the web build's tests; elsewhere the Windows tests run where the mingw-w64 cross compiler
    # and Wine are installed.
    command -v apt-get >/dev/null &&
      install_missing "${packages_windows_test[@]}" "${packages_package[@]}" "${packages_web_test[@]}"
    build_all
    status=0
    ctest --test-dir "$build" --output-on-failure || status=$?
    # The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer, but for the real
    # game on X servers and Wayland (slow there, and its code is what the simulated runs cover),
    # the memcheck (valgrind cannot run sanitized programs) and the files' form (no build in it);
    # of the real game's tests, the hostile recordings' table runs there after them (about 35 s),
    # its clocks at the 64-bit limits reaching the window's pacing as no simulated run does. Then
    # each fuzzer for a minute (tests/fuzz).
    robustness_status=0
    if cmake --preset sanitizers -S "$here" -B "$build-asan" >/dev/null &&
      cmake --build "$build-asan" -j "$(nproc)"; then
      ctest --test-dir "$build-asan" --output-on-failure -E 'xvfb|display_smoke|memcheck|^desktop\.|^lint\.' || robustness_status=$?
      ctest --test-dir "$build-asan" --output-on-failure -R '^replays\.hostile_replays_xvfb$' || robustness_status=$?
    else
      robustness_status=$?
    fi
    cmake --preset fuzzing -S "$here" -B "$build-fuzz" >/dev/null &&
      cmake --build "$build-fuzz" -j "$(nproc)" --target fuzzers &&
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
    # The packages, on Debian: built, checked by lintian and the desktop's validators, the .deb
    # installed, played and removed, the zip's executable inspected
    # (tests/program/package_test.sh).
    if command -v apt-get >/dev/null; then
      package_status=0
      package_start=$SECONDS
      build_packages >/dev/null &&
        bash "$here/tests/program/package_test.sh" "$here/dist" "$build" "$windows_build" || package_status=$?
      echo "cloudpop: the package steps took $((SECONDS - package_start)) s"
      [ "$package_status" = 0 ] || status=$package_status
    fi
    # The same on Debian for the web build (Emscripten) and its tests in Chromium and Node.
    if command -v apt-get >/dev/null || command -v emcc >/dev/null; then
      web_status=0
      web_start=$SECONDS
      bash "$here/tools/web/build.sh" >/dev/null || web_status=$?
      if [ "$web_status" = 0 ]; then
        cmake -S "$here/tests/web" -B "$build/web-tests" -DWEB_BUILD="$web_build" \
          -DLINUX_BUILD="$build" >/dev/null &&
          ctest --test-dir "$build/web-tests" --output-on-failure || web_status=$?
      fi
      echo "cloudpop: the web steps took $((SECONDS - web_start)) s"
      [ "$web_status" = 0 ] || status=$web_status
    else
      echo "cloudpop: no Emscripten: the web build and its tests are left out"
    fi
    exit $status
    ;;
  bench)
    install_missing "${packages_build[@]}" "${packages_test[@]}" "${packages_desktop_test[@]}"
    build_all
    # The web page's figures too, where the web build can be made and Chromium run.
    if command -v apt-get >/dev/null || command -v emcc >/dev/null; then
      command -v apt-get >/dev/null && install_missing "${packages_web_test[@]}"
      bash "$here/tools/web/build.sh" >/dev/null
      "$here/bench/run_benchmarks.sh" "$build" "$web_build"
    else
      "$here/bench/run_benchmarks.sh" "$build"
    fi
    ;;
  replays)
    install_missing "${packages_build[@]}"
    build_all
    cmake --build "$build" --target regenerate_replays
    ;;
  windows)
    bash "$here/tools/windows/build.sh"
    ;;
  package)
    install_missing "${packages_build[@]}" "${packages_package[@]}"
    CLOUDPOP_WERROR=OFF build_packages
    ;;
  web)
    page=$(bash "$here/tools/web/build.sh")
    echo "cloudpop: to play, serve the page and open it, for instance:"
    echo "  python3 -m http.server --bind 127.0.0.1 --directory $page 8000   # then http://127.0.0.1:8000/"
    ;;
  *)
    echo "usage: bash tools/dev.sh play [game options] | check | test | bench | replays | windows | package | web" >&2
    exit 2
    ;;
esac
