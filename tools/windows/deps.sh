# The game's libraries for Windows, built as static libraries from Debian's own source packages
# with the mingw-w64 cross compiler, and cached outside the repository.
# Sourced by build.sh; `windows_deps` prints the folder that holds them (include/, lib/).
#
# The cache is keyed by the versions of the Debian packages the libraries come from (SDL2,
# libpng, libjpeg-turbo, the mingw-w64 zlib and compilers, nasm) and by this file's own recipe,
# so a new package version or a changed recipe builds afresh and anything else reuses the cache.

# shellcheck source=../cross_deps.sh
. "$windows_dir/../cross_deps.sh"

# Configures, builds and installs one CMake project for Windows into the prefix. Source and build
# paths are mapped out of what the compiler records, so the libraries are the same bytes wherever
# the cache lies.
cross_cmake() {
  local source=$1 build=$2 prefix=$3
  shift 3
  cmake -S "$source" -B "$build" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$windows_dir/mingw-w64-x86_64.cmake" \
    -DCLOUDPOP_WINDOWS_DEPS="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release "$@" \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$source=source -ffile-prefix-map=$build=build" \
    >"$build.log" 2>&1 || { tail -n 30 "$build.log" >&2; return 1; }
  nice -n 10 cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 || { tail -n 30 "$build.log" >&2; return 1; }
  cmake --install "$build" >>"$build.log" 2>&1 || { tail -n 30 "$build.log" >&2; return 1; }
}

# Fetches the three source packages into WORK/src and builds them into PREFIX.
build_deps() {
  local work=$1 prefix=$2 sdl=$3 png=$4 jpeg=$5
  (cd "$work/src" && fetch_sources "${sdl/ /=}" "${png/ /=}" "${jpeg/ /=}") || return 1
  local sdl_src png_src jpeg_src
  sdl_src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "${sdl%% *}-*")
  png_src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "${png%% *}-*")
  jpeg_src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "${jpeg%% *}-*")
  if [ -z "$sdl_src" ] || [ -z "$png_src" ] || [ -z "$jpeg_src" ]; then
    echo "cloudpop: source packages missing after download: $(ls "$work/src")"
    return 1
  fi
  echo "cloudpop:   libjpeg-turbo"
  cross_cmake "$jpeg_src" "$work/build-jpeg" "$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON \
    -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm || return 1
  echo "cloudpop:   libpng"
  cross_cmake "$png_src" "$work/build-png" "$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DSKIP_INSTALL_PROGRAMS=ON || return 1
  echo "cloudpop:   SDL2"
  cross_cmake "$sdl_src" "$work/build-sdl" "$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF || return 1
}

windows_deps() {
  local cache=$1
  local sdl png jpeg
  sdl=$(source_of libsdl2-dev) && png=$(source_of libpng-dev) && jpeg=$(source_of libjpeg62-turbo-dev) || return 1
  local recipe
  recipe=$( {
    echo "$sdl / $png / $jpeg"
    for package in libz-mingw-w64-dev gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix \
      mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 nasm; do
      echo "$package $(installed_version "$package")"
    done
    cat "$windows_dir/deps.sh" "$windows_dir/mingw-w64-x86_64.cmake"
  } | sha256sum | cut -c1-12)
  cached_deps "$cache" "${sdl// /-}_${png// /-}_${jpeg// /-}_$recipe" \
    "the Windows libraries ($sdl, $png, $jpeg)" build_deps "$sdl" "$png" "$jpeg"
}
