# The game's libraries for Windows, built as static libraries from Debian's own source packages
# with the mingw-w64 cross compiler, and cached outside the repository.
# Sourced by build.sh; `windows_deps` prints the folder that holds them (include/, lib/).
#
# The cache is keyed by the versions of the Debian packages the libraries come from (SDL2,
# libpng, libjpeg-turbo, the mingw-w64 zlib and compilers, nasm) and by this file's own recipe,
# so a new package version or a changed recipe builds afresh and anything else reuses the cache.

# Source package name and version behind a binary package, as apt would install it now.
source_of() {
  apt-cache show --no-all-versions "$1" 2>/dev/null | awk -v binary="$1" '
    /^Version:/ && !version { version = $2 }
    /^Source:/ && !source { source = $2; if ($3 != "") { srcversion = $3; gsub(/[()]/, "", srcversion) } }
    END {
      if (!version) { print "cloudpop: apt knows no package " binary > "/dev/stderr"; exit 1 }
      if (!source) source = binary
      if (!srcversion) srcversion = version
      print source " " srcversion
    }'
}

installed_version() {
  dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo none
}

# Debian's archive entries, as configured here, turned into source entries (one-line format).
deb_src_lines() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  {
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$file" ] || continue
      awk '$1 == "deb" { $1 = "deb-src"; print }' "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] || continue
      awk '
        function flush() {
          if (types ~ /(^| )deb( |$)/ && enabled != "no")
            for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++)
              print "deb-src" (signedby ? " [signed-by=" signedby "]" : "") " " u[i] " " s[j] " " components
          types = ""; nu = 0; ns = 0; components = ""; signedby = ""; enabled = ""
        }
        /^[ \t]*$/ { flush(); next }
        /^#/ { next }
        {
          key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
          if (key == "types") types = $0
          else if (key == "uris") nu = split($0, u, " ")
          else if (key == "suites") ns = split($0, s, " ")
          else if (key == "components") components = $0
          else if (key == "signed-by") signedby = $0
          else if (key == "enabled") enabled = tolower($0)
        }
        END { flush() }' "$file"
    done
  } | awk -v codename="$codename" '{
      # Only the distribution'"'"'s own suites (codename, -updates, -security), once each.
      for (i = 2; i <= NF; i++) if ($i !~ /^\[/) break
      suite = $(i + 1)
      if (codename != "" && suite != codename && index(suite, codename "-") != 1) next
      if (!seen[$0]++) print
    }'
}

# Downloads and unpacks the named source packages (NAME=VERSION) into the current folder through
# a temporary source entry that is removed again afterwards, with the index files it fetched.
fetch_sources() {
  local list=/etc/apt/sources.list.d/cloudpop-windows-deb-src.list
  local lists_dir=/var/lib/apt/lists before apt_options status=0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  local lines
  lines=$(deb_src_lines)
  if [ -z "$lines" ]; then
    echo "cloudpop: found no Debian archive entry in apt's sources to fetch source packages from" >&2
    return 1
  fi
  before=$(ls "$lists_dir")
  printf '# Temporary: cloudpop tools/windows fetches source packages; removed when done.\n%s\n' \
    "$lines" | "${sudo[@]}" tee "$list" >/dev/null
  apt_options=(-o Dir::Etc::SourceList="$list" -o Dir::Etc::SourceParts=- -o APT::Get::List-Cleanup=0
    -o APT::Sandbox::User=root)
  if "${sudo[@]}" apt-get update -qq "${apt_options[@]}"; then
    local request
    for request in "$@"; do
      # The exact version when the mirror has its files, else the newest one it has.
      local name=${request%%=*} version fetched=no
      for version in $( (echo "${request#*=}"; apt-cache showsrc --only-source "${apt_options[@]}" "$name" |
        awk '/^Version:/ { print $2 }' | sort -u -r -V) | awk '!seen[$0]++'); do
        if apt-get source -qq --only-source "${apt_options[@]}" "$name=$version" 2>/dev/null; then
          fetched=yes
          break
        fi
        echo "cloudpop: $name $version could not be fetched; trying an older version"
      done
      [ $fetched = yes ] || { echo "cloudpop: no version of $name could be fetched"; status=1; break; }
    done
  else
    status=1
  fi
  "${sudo[@]}" rm -f "$list"
  local name
  for name in $(ls "$lists_dir"); do
    printf '%s\n' "$before" | grep -qxF "$name" || "${sudo[@]}" rm -f "$lists_dir/$name"
  done
  return $status
}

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
  local key="${sdl// /-}_${png// /-}_${jpeg// /-}_$recipe"
  key=${key//:/%}
  local prefix=$cache/deps/$key
  if [ -f "$prefix/.complete" ]; then
    echo "cloudpop: Windows libraries from the cache: $prefix" >&2
    echo "$prefix"
    return 0
  fi

  echo "cloudpop: building the Windows libraries ($sdl, $png, $jpeg) into $prefix" >&2
  local work=$cache/work/$key
  rm -rf "$prefix" "$work"
  mkdir -p "$work/src" "$prefix"
  build_deps "$work" "$prefix" "$sdl" "$png" "$jpeg" >&2 ||
    { echo "cloudpop: building the Windows libraries failed; logs in $work" >&2; return 1; }
  # The source packages actually built, for the record.
  (cd "$work/src" && ls -- *.dsc) >"$prefix/.complete"
  rm -rf "$work"
  # Libraries of earlier versions or recipes are not needed any more.
  find "$cache/deps" -mindepth 1 -maxdepth 1 ! -name "$key" -exec rm -rf {} +
  echo "$prefix"
}
