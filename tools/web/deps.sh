# The game's libraries for the browser (zlib, libpng, libjpeg-turbo), built as static WebAssembly
# libraries with Debian's Emscripten from Debian's own source packages, and cached outside the
# repository. Sourced by build.sh; `web_deps CACHE` prints the folder that holds them
# (include/, lib/).
#
# The cache is keyed by the versions of the source packages, of Emscripten and of the LLVM tools
# and binaryen it runs (those its package depends on), and by the recipe (this file and the
# shared steps in cross_deps.sh): anything else reuses the cache.

# Set by build.sh: its own folder.
declare -g web_dir
# shellcheck source=../cross_deps.sh
. "$web_dir/../cross_deps.sh"

# CMake runs the test programs of its checks (type sizes, say) with Node, taking their exit code
# for the answer. Emscripten's emcmake would add a flag that Node 20 refuses (exit code 9), and
# the programs' loaders would fetch their wasm with Node's fetch, which cannot read files (exit
# code 7): Node without fetch serves, where the loaders read the file instead.
web_checks=("-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node || echo node);--no-experimental-fetch")

# Fetches the three source packages into WORK/src and builds them into PREFIX.
build_web_deps() {
  local work=$1 prefix=$2 zlib=$3 png=$4 jpeg=$5
  local folders zlib_src png_src jpeg_src
  folders=$(fetch_source_folders "$work" "$zlib" "$png" "$jpeg") || return 1
  { read -r zlib_src; read -r png_src; read -r jpeg_src; } <<<"$folders"
  local web=("${web_checks[@]}" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix")
  echo "cloudpop:   zlib"
  # zlib's own configure script: Debian's source leaves out the Windows resource file that its
  # CMake project asks for on every system.
  (cd "$zlib_src" &&
    CFLAGS="-O2 -ffile-prefix-map=$zlib_src=source" emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j "$jobs" install) >"$work/build-zlib.log" 2>&1 || { tail -n 30 "$work/build-zlib.log"; return 1; }
  echo "cloudpop:   libjpeg-turbo"
  # Only the library: libjpeg-turbo's tools and tests (each a slow link here) serve nothing.
  cmake_into_prefix emcmake "$jpeg_src" "$work/build-jpeg" "$prefix" jpeg-static "${web[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF || return 1
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$work/build-jpeg/libjpeg.a" "$prefix/lib/" &&
    cp "$jpeg_src/jpeglib.h" "$jpeg_src/jmorecfg.h" "$jpeg_src/jerror.h" "$work/build-jpeg/jconfig.h" \
      "$prefix/include/" || return 1
  echo "cloudpop:   libpng"
  cmake_into_prefix emcmake "$png_src" "$work/build-png" "$prefix" all "${web[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DSKIP_INSTALL_PROGRAMS=ON -DZLIB_ROOT="$prefix" || return 1
}

web_deps() {
  local cache=$1
  local zlib png jpeg
  zlib=$(source_of zlib1g-dev) && png=$(source_of libpng-dev) && jpeg=$(source_of libjpeg62-turbo-dev) || return 1
  local recipe
  recipe=$( {
    echo "$zlib / $png / $jpeg"
    for package in emscripten $(dpkg-query -W -f='${Depends}' emscripten |
      grep -oE '(^|[ ,])((llvm|clang|lld)-[0-9]+|binaryen)\b' | tr -d ' ,'); do
      echo "$package $(installed_version "$package")"
    done
    cat "$web_dir/deps.sh" "$web_dir/../cross_deps.sh"
  } | sha256sum | cut -c1-12)
  cached_deps "$cache" "${zlib// /-}_${png// /-}_${jpeg// /-}_$recipe" \
    "the web libraries ($zlib, $png, $jpeg)" build_web_deps "$zlib" "$png" "$jpeg"
}
