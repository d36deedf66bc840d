# The game's libraries for the browser (zlib, libpng, libjpeg-turbo), built as static WebAssembly
# libraries with Debian's Emscripten from Debian's own source packages, and cached outside the
# repository. Sourced by build.sh; `web_deps CACHE` prints the folder that holds them
# (include/, lib/).
#
# The cache is keyed by the versions of the source packages, of Emscripten and of the LLVM
# tools it runs, and by this file's own recipe: anything else reuses the cache.

# shellcheck source=../cross_deps.sh
. "$web_dir/../cross_deps.sh"

# CMake runs the test programs of its checks (type sizes, say) with Node, taking their exit code
# for the answer. Emscripten's emcmake would add a flag that Node 20 refuses (exit code 9), and
# the programs' loaders would fetch their wasm with Node's fetch, which cannot read files (exit
# code 7): Node without fetch serves, where the loaders read the file instead.
web_checks=("-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node || echo node);--no-experimental-fetch")

# Configures and builds one CMake project for the browser (only TARGET, when not "all") and
# installs it into the prefix. Source and build paths are mapped out of what the compiler
# records.
web_cmake() {
  local source=$1 build=$2 prefix=$3 target=$4
  shift 4
  emcmake cmake -S "$source" -B "$build" -G "Unix Makefiles" "${web_checks[@]}" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_BUILD_TYPE=Release "$@" \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$source=source -ffile-prefix-map=$build=build" \
    >"$build.log" 2>&1 || { tail -n 30 "$build.log" >&2; return 1; }
  nice -n 10 cmake --build "$build" -j "$jobs" --target "$target" >>"$build.log" 2>&1 ||
    { tail -n 30 "$build.log" >&2; return 1; }
  [ "$target" = all ] || return 0
  cmake --install "$build" >>"$build.log" 2>&1 || { tail -n 30 "$build.log" >&2; return 1; }
}

# Fetches the three source packages into WORK/src and builds them into PREFIX.
build_web_deps() {
  local work=$1 prefix=$2 zlib=$3 png=$4 jpeg=$5
  (cd "$work/src" && fetch_sources "${zlib/ /=}" "${png/ /=}" "${jpeg/ /=}") || return 1
  local zlib_src png_src jpeg_src
  zlib_src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "${zlib%% *}-*")
  png_src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "${png%% *}-*")
  jpeg_src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "${jpeg%% *}-*")
  if [ -z "$zlib_src" ] || [ -z "$png_src" ] || [ -z "$jpeg_src" ]; then
    echo "cloudpop: source packages missing after download: $(ls "$work/src")"
    return 1
  fi
  echo "cloudpop:   zlib"
  # zlib's own configure script: Debian's source leaves out the Windows resource file that its
  # CMake project asks for on every system.
  (cd "$zlib_src" &&
    CFLAGS="-O2 -ffile-prefix-map=$zlib_src=source" emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j "$jobs" install) >"$work/build-zlib.log" 2>&1 || { tail -n 30 "$work/build-zlib.log"; return 1; }
  echo "cloudpop:   libjpeg-turbo"
  # Only the library: libjpeg-turbo's tools and tests (each a slow link here) serve nothing.
  web_cmake "$jpeg_src" "$work/build-jpeg" "$prefix" jpeg-static \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF || return 1
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$work/build-jpeg/libjpeg.a" "$prefix/lib/" &&
    cp "$jpeg_src/jpeglib.h" "$jpeg_src/jmorecfg.h" "$jpeg_src/jerror.h" "$work/build-jpeg/jconfig.h" \
      "$prefix/include/" || return 1
  echo "cloudpop:   libpng"
  web_cmake "$png_src" "$work/build-png" "$prefix" all \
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
    for package in emscripten llvm-14 clang-14 lld-14 binaryen; do
      echo "$package $(installed_version "$package")"
    done
    cat "$web_dir/deps.sh"
  } | sha256sum | cut -c1-12)
  cached_deps "$cache" "${zlib// /-}_${png// /-}_${jpeg// /-}_$recipe" \
    "the web libraries ($zlib, $png, $jpeg)" build_web_deps "$zlib" "$png" "$jpeg"
}
