#!/usr/bin/env bash
# One command for each thing a developer does: installs what is missing, builds, then plays,
# tests or measures.
#   bash tools/dev.sh play [--windowed]   build and start the game
#   bash tools/dev.sh test                build and run every test
#   bash tools/dev.sh bench               build and run the benchmarks
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CLOUDPOP_BUILD_DIR:-$here/build}

# Debian package names; on other systems install their equivalents.
packages_build="g++ make cmake pkg-config libsdl2-dev libpng-dev libjpeg-dev zlib1g-dev libgtest-dev"
packages_test="xvfb xauth xdotool x11-utils imagemagick matchbox-window-manager"

install_missing() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if ! command -v apt-get >/dev/null; then
    echo "cloudpop: please install these (Debian names; use your system's equivalents): ${missing[*]}" >&2
    exit 1
  fi
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "cloudpop: installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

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
    install_missing $packages_build $packages_test
    build_all
    ctest --test-dir "$build" --output-on-failure
    ;;
  bench)
    install_missing $packages_build $packages_test
    build_all
    "$here/tests/bench/run_benchmarks.sh" "$build"
    ;;
  *)
    echo "usage: bash tools/dev.sh play [game options] | test | bench" >&2
    exit 2
    ;;
esac
