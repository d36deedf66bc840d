#!/usr/bin/env bash
# Builds the game for the browser with Debian's Emscripten: the page (index.html, cloudpop.js,
# cloudpop.wasm and the icon) and cloudpop-sim.js, the harness run by Node.
#   bash tools/web/build.sh
# Installs Emscripten and the rest through apt-get when missing, builds zlib, libpng and
# libjpeg-turbo from Debian's source packages once (cached in $CLOUDPOP_WEB_CACHE, by default
# ~/.cache/cloudpop-web) and the game in $CLOUDPOP_WEB_BUILD_DIR (by default build-web/), then
# prints the page's folder.
# With CLOUDPOP_WERROR=ON in the environment (as tools/dev.sh sets it) warnings are errors.
set -euo pipefail
web_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
here=$(cd "$web_dir/../.." && pwd)
build=${CLOUDPOP_WEB_BUILD_DIR:-$here/build-web}
cache=${CLOUDPOP_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/cloudpop-web}
jobs=${CLOUDPOP_JOBS:-$(nproc)}

# Debian package names: Emscripten (it brings clang, lld, binaryen and Node's acorn), CMake, and
# what `apt-get source` needs to unpack source packages; brotli and gzip for the files' compressed
# forms.
packages_web=(emscripten cmake make dpkg-dev brotli gzip)

# shellcheck source=../install_missing.sh
. "$here/tools/install_missing.sh"

# shellcheck source=deps.sh
. "$web_dir/deps.sh"

install_missing "${packages_web[@]}"
# Debian's Emscripten runs its JavaScript optimiser with the system's Node, which finds Debian's
# own Node modules (acorn) only here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
start=$(date +%s)
deps=$(web_deps "$cache")
# Paths to the libraries stay in CMake's cache: new libraries need a new build folder.
stamp=$build/cloudpop-web-deps.txt
if [ -e "$build" ] && [ "$(cat "$stamp" 2>/dev/null)" != "$deps" ]; then
  rm -rf "$build"
fi
emcmake cmake -S "$web_dir" -B "$build" -G "Unix Makefiles" \
  -DCLOUDPOP_WEB_DEPS="$deps" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCLOUDPOP_WERROR="${CLOUDPOP_WERROR:-OFF}" >&2
echo "$deps" >"$stamp"
nice -n 10 cmake --build "$build" -j "$jobs" >&2
echo "cloudpop: web build done in $(($(date +%s) - start)) s" >&2
echo "$build/page"
