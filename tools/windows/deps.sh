# The game's libraries for Windows, built as static libraries from Debian's own source packages
# with the mingw-w64 cross compiler, and cached outside the repository.
# Sourced by build.sh; `windows_deps` prints the folder that holds them (include/, lib/).
#
# The cache is keyed by the versions of the Debian packages the libraries come from (SDL2,
# libpng, libjpeg-turbo, the mingw-w64 zlib and compilers, nasm) and by the recipe (this file,
# the shared steps in cross_deps.sh and the toolchain file), so a new package version or a
# changed recipe builds afresh and anything else reuses the cache.

# Set by build.sh: its own folder.
declare -g windows_dir
# shellcheck source=../cross_deps.sh
. "$windows_dir/../cross_deps.sh"

# Fetches the three source packages into WORK/src and builds them into PREFIX, with the licence
# of every library the game links in.
build_deps() {
  local work=$1 prefix=$2 sdl=$3 png=$4 jpeg=$5
  local folders sdl_src png_src jpeg_src
  folders=$(fetch_source_folders "$work" "$sdl" "$png" "$jpeg") || return 1
  { read -r sdl_src; read -r png_src; read -r jpeg_src; } <<<"$folders"
  local windows=(-DCMAKE_TOOLCHAIN_FILE="$windows_dir/mingw-w64-x86_64.cmake"
    -DCLOUDPOP_WINDOWS_DEPS="$prefix")
  echo "cloudpop:   libjpeg-turbo"
  cmake_into_prefix "" "$jpeg_src" "$work/build-jpeg" "$prefix" all "${windows[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON \
    -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm || return 1
  echo "cloudpop:   libpng"
  cmake_into_prefix "" "$png_src" "$work/build-png" "$prefix" all "${windows[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DSKIP_INSTALL_PROGRAMS=ON || return 1
  echo "cloudpop:   SDL2"
  cmake_into_prefix "" "$sdl_src" "$work/build-sdl" "$prefix" all "${windows[@]}" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF || return 1
  # Debian's copyright file of each library's source or installed package, named after the
  # library and in Windows' line ends, for the zip (packaging/windows/third-party.txt names them):
  # zlib from the mingw-w64 packages, winpthreads and the C runtime's start-up code from
  # mingw-w64, libstdc++ and libgcc from the cross compiler.
  local notices=$prefix/third-party
  mkdir -p "$notices"
  local notice name file
  for notice in "SDL2 $sdl_src/debian/copyright" "libpng $png_src/debian/copyright" \
    "libjpeg-turbo $jpeg_src/debian/copyright" "zlib /usr/share/doc/libz-mingw-w64-dev/copyright" \
    "mingw-w64 /usr/share/doc/mingw-w64-x86-64-dev/copyright" \
    "gcc /usr/share/doc/gcc-mingw-w64-x86-64-posix/copyright"; do
    name=${notice%% *} file=${notice#* }
    sed 's/\r*$/\r/' "$file" >"$notices/$name.txt" || return 1
  done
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
    cat "$windows_dir/deps.sh" "$windows_dir/../cross_deps.sh" "$windows_dir/mingw-w64-x86_64.cmake"
  } | sha256sum | cut -c1-12)
  cached_deps "$cache" "${sdl// /-}_${png// /-}_${jpeg// /-}_$recipe" \
    "the Windows libraries ($sdl, $png, $jpeg)" build_deps "$sdl" "$png" "$jpeg"
}
