#!/usr/bin/env bash
# Builds the game for 64-bit Windows on Debian: cloudpop.exe and cloudpop-sim.exe, each one
# self-contained console-subsystem executable (and the probes for the tests).
#   bash tools/windows/build.sh
# Installs the cross compiler and the rest through apt-get when missing, builds SDL2, libpng and
# libjpeg-turbo from Debian's source packages once (cached in $CLOUDPOP_WINDOWS_CACHE, by default
# ~/.cache/cloudpop-windows) and the game in $CLOUDPOP_WINDOWS_BUILD_DIR (by default
# build-windows/), then prints the two executables' paths.
# With CLOUDPOP_WERROR=ON in the environment (as tools/dev.sh sets it) warnings are errors.
set -euo pipefail
windows_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
here=$(cd "$windows_dir/../.." && pwd)
build=${CLOUDPOP_WINDOWS_BUILD_DIR:-$here/build-windows}
cache=${CLOUDPOP_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/cloudpop-windows}
jobs=${CLOUDPOP_JOBS:-$(nproc)}

# Debian package names: the cross compilers, Debian's zlib for the target, nasm for
# libjpeg-turbo's SIMD code, and what `apt-get source` needs to unpack source packages.
packages_windows=(cmake make g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev libz-mingw-w64-dev nasm dpkg-dev)

# shellcheck source=../install_missing.sh
. "$here/tools/install_missing.sh"

# shellcheck source=deps.sh
. "$windows_dir/deps.sh"

install_missing "${packages_windows[@]}"
start=$(date +%s)
deps=$(windows_deps "$cache")
# Paths to the libraries stay in CMake's cache and in the header dependencies: new libraries
# need a new build folder.
stamp=$build/cloudpop-windows-deps.txt
if [ -e "$build" ] && [ "$(cat "$stamp" 2>/dev/null)" != "$deps" ]; then
  rm -rf "$build"
fi
cmake -S "$windows_dir" -B "$build" -G "Unix Makefiles" \
  -DCMAKE_TOOLCHAIN_FILE="$windows_dir/mingw-w64-x86_64.cmake" \
  -DCLOUDPOP_WINDOWS_DEPS="$deps" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCLOUDPOP_WERROR="${CLOUDPOP_WERROR:-OFF}" \
  -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s >&2
echo "$deps" >"$stamp"
nice -n 10 cmake --build "$build" -j "$jobs" >&2
echo "cloudpop: Windows build done in $(($(date +%s) - start)) s" >&2
echo "$build/cloudpop.exe"
echo "$build/cloudpop-sim.exe"
