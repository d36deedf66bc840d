# What the cross builds (tools/windows, tools/web) share for their libraries: Debian's source
# packages, fetched through apt's own options alone (a private sources list, package lists and
# cache in a temporary folder, so the system's apt configuration and state are never touched and
# no root rights are needed), and the cache of the libraries built from them.
# Sourced by the builds' deps.sh.

# Set by the build script: how many jobs build at a time.
declare -g jobs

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

# Downloads and unpacks the named source packages (NAME=VERSION) into the current folder. The
# sources list, the indexes and apt's cache live in a temporary folder, removed when done.
fetch_sources() {
  local lines
  lines=$(deb_src_lines)
  if [ -z "$lines" ]; then
    echo "cloudpop: found no Debian archive entry in apt's sources to fetch source packages from" >&2
    return 1
  fi
  local apt_dir status=0
  apt_dir=$(mktemp -d "${TMPDIR:-/tmp}/cloudpop-apt.XXXXXX")
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  printf '%s\n' "$lines" >"$apt_dir/sources.list"
  local apt_options=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=-
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
    -o APT::Sandbox::User="$(id -un)")
  if apt-get update -qq "${apt_options[@]}"; then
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
  rm -rf "$apt_dir"
  return $status
}

# Fetches the source packages, each "NAME VERSION" as source_of prints it, into WORK/src and
# prints the folder each one unpacked into, one a line, in the order asked.
fetch_source_folders() {
  local work=$1
  shift
  local requests=() package folder
  for package in "$@"; do requests+=("${package/ /=}"); done
  (cd "$work/src" && fetch_sources "${requests[@]}" >&2) || return 1
  for package in "$@"; do
    folder=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "${package%% *}-*")
    if [ -z "$folder" ]; then
      echo "cloudpop: no folder for $package after download: $(ls "$work/src")" >&2
      return 1
    fi
    echo "$folder"
  done
}

# Configures one CMake project (through LAUNCHER, such as emcmake, unless it is empty), builds
# TARGET ($jobs at a time) and, when TARGET is "all", installs it into PREFIX; the output goes to
# BUILD.log, whose last lines are shown on failure:
#   cmake_into_prefix LAUNCHER SOURCE BUILD PREFIX TARGET OPTION...
# Source and build paths are mapped out of what the compiler records, so the libraries are the
# same bytes wherever the cache lies.
cmake_into_prefix() {
  local launcher=$1 source=$2 build=$3 prefix=$4 target=$5
  shift 5
  local configure=(cmake)
  [ -z "$launcher" ] || configure=("$launcher" cmake)
  {
    "${configure[@]}" -S "$source" -B "$build" -G "Unix Makefiles" -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DCMAKE_BUILD_TYPE=Release "$@" \
      -DCMAKE_C_FLAGS="-ffile-prefix-map=$source=source -ffile-prefix-map=$build=build" &&
      nice -n 10 cmake --build "$build" -j "$jobs" --target "$target" &&
      { [ "$target" != all ] || cmake --install "$build"; }
  } >"$build.log" 2>&1 || { tail -n 30 "$build.log" >&2; return 1; }
}

# Prints the folder CACHE/deps/KEY that holds the built libraries, building them first unless a
# complete build is there: BUILDER WORK PREFIX ARGS... fetches the sources into WORK/src (with
# fetch_sources) and installs into PREFIX, its output going to standard error. Builds under other
# keys (earlier versions or recipes) are removed once the new one is complete.
cached_deps() {
  # No ":" (an epoch) in the folder's name, where make and search paths would split it, and no
  # "%", which Emscripten's compiler driver takes for a format directive in a path it warns about.
  local cache=$1 key=${2//:/-} what=$3 builder=$4
  shift 4
  local prefix=$cache/deps/$key
  if [ -f "$prefix/.complete" ]; then
    echo "cloudpop: $what from the cache: $prefix" >&2
    echo "$prefix"
    return 0
  fi
  echo "cloudpop: building $what into $prefix" >&2
  local work=$cache/work/$key
  rm -rf "$prefix" "$work"
  mkdir -p "$work/src" "$prefix"
  "$builder" "$work" "$prefix" "$@" >&2 ||
    { echo "cloudpop: building $what failed; logs in $work" >&2; return 1; }
  # The source packages actually built, for the record.
  (cd "$work/src" && ls -- *.dsc) >"$prefix/.complete"
  rm -rf "$work"
  find "$cache/deps" -mindepth 1 -maxdepth 1 ! -name "$key" -exec rm -rf {} +
  echo "$prefix"
}
