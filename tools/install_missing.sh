# Sourced by the build scripts: install_missing PACKAGE... makes sure that what the named Debian
# packages bring is here. On Debian it installs those not installed yet through apt-get (with
# sudo when not root). Elsewhere it looks for what each package brings (commands, pkg-config
# modules, files) and, when something is missing, names it and stops, so that the user can
# install it with the system's own packages.
install_missing() {
  local missing=() package
  if command -v dpkg-query >/dev/null; then
    for package in "$@"; do
      dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
    done
  else
    for package in "$@"; do
      brought_by "$package" || missing+=("$package")
    done
  fi
  [ ${#missing[@]} -eq 0 ] && return 0
  if ! command -v apt-get >/dev/null; then
    echo "cloudpop: missing here; please install, then run this again:" >&2
    for package in "${missing[@]}"; do
      echo "  $(what_brought_by "$package")" >&2
    done
    exit 1
  fi
  # sudo resets the environment: the variable goes in through env, after it.
  local as_root=(env DEBIAN_FRONTEND=noninteractive)
  [ "$(id -u)" -eq 0 ] || as_root=(sudo "${as_root[@]}")
  # Another apt-get or dpkg run holding the lock is waited for rather than failed on.
  local apt=(apt-get -o DPkg::Lock::Timeout=900)
  echo "cloudpop: installing ${missing[*]}" >&2
  "${as_root[@]}" "${apt[@]}" update -qq
  "${as_root[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The Debian package of clang's sanitizer and libFuzzer runtimes (Debian 12 and later) for the
# installed clang's major version.
clang_runtime_package() {
  echo "libclang-rt-$(clang --version | sed -n '1s/.*clang version \([0-9]*\).*/\1/p')-dev"
}

# What the scripts use of each Debian package, for systems without Debian's package database:
#   command NAME...   each of these commands (NAME may be ALTERNATIVE|ALTERNATIVE)
#   pkg-config NAME   the development files of a library, by its pkg-config module
#   file PATH...      one of these files
#   python3-module M  PATH's python3 or the system's imports module M
#   font FAMILY       fontconfig knows a font of this family
#   clang-fuzzer      clang++ links a program with AddressSanitizer and libFuzzer
need_of() {
  case $1 in
    make | cmake | pkg-config | xauth | xdotool | openbox | weston | valgrind | nasm | wine | \
      file | gzip | brotli | lintian | matchbox-window-manager | clang-format | shellcheck)
      echo "command $1" ;;
    g++) echo "command c++|g++|clang++" ;;
    clang) echo "command clang clang++" ;;
    libsdl2-dev) echo "pkg-config sdl2" ;;
    libx11-dev) echo "pkg-config x11" ;;
    libpng-dev) echo "pkg-config libpng" ;;
    libjpeg-dev) echo "pkg-config libjpeg" ;;
    zlib1g-dev) echo "pkg-config zlib" ;;
    libgtest-dev) echo "pkg-config gtest" ;;
    libxtst-dev) echo "pkg-config xtst" ;;
    libxdamage-dev) echo "pkg-config xdamage" ;;
    xvfb) echo "command Xvfb xvfb-run" ;;
    x11-utils) echo "command xwininfo xprop" ;;
    imagemagick) echo "command convert compare import" ;;
    xserver-xorg-core) echo "command Xorg" ;;
    xserver-xorg-video-dummy)
      echo "file /usr/lib/xorg/modules/drivers/dummy_drv.so /usr/lib64/xorg/modules/drivers/dummy_drv.so" ;;
    x11-xserver-utils) echo "command xrandr xrdb" ;;
    libclang-rt-*-dev) echo "clang-fuzzer" ;;
    wine64) echo "file /usr/lib/wine/wine64 /usr/bin/wine64" ;;
    g++-mingw-w64-x86-64-posix) echo "command x86_64-w64-mingw32-g++-posix" ;;
    gcc-mingw-w64-x86-64-posix) echo "command x86_64-w64-mingw32-gcc-posix" ;;
    binutils-mingw-w64-x86-64) echo "command x86_64-w64-mingw32-windres" ;;
    mingw-w64-x86-64-dev)
      echo "file /usr/x86_64-w64-mingw32/include/windows.h /usr/x86_64-w64-mingw32/sys-root/mingw/include/windows.h" ;;
    libz-mingw-w64-dev)
      echo "file /usr/x86_64-w64-mingw32/include/zlib.h /usr/x86_64-w64-mingw32/sys-root/mingw/include/zlib.h" ;;
    dpkg-dev) echo "command dpkg-source dpkg-buildflags dpkg-shlibdeps" ;;
    desktop-file-utils) echo "command desktop-file-validate" ;;
    appstream) echo "command appstreamcli" ;;
    nsis) echo "command makensis" ;;
    chromium) echo "command chromium|chromium-browser" ;;
    emscripten) echo "command emcc emcmake" ;;
    fontconfig) echo "command fc-match fc-list" ;;
    python3-cairo) echo "python3-module cairo" ;;
    python3-pil) echo "python3-module PIL" ;;
    fonts-lobster) echo "font Lobster Two" ;;
    fonts-comic-neue) echo "font Comic Neue" ;;
    fonts-dejavu-core) echo "font DejaVu Sans" ;;
    *) return 1 ;;
  esac
}

# Whether what the Debian package brings is here (a package unknown to need_of never is).
brought_by() {
  local need
  need=$(need_of "$1") || return 1
  read -r -a need <<<"$need"
  set -- "${need[@]}"
  local kind=$1 item
  shift
  case $kind in
    command)
      local alternative found
      for item in "$@"; do
        found=no
        for alternative in ${item//|/ }; do
          command -v "$alternative" >/dev/null && found=yes
        done
        [ $found = yes ] || return 1
      done ;;
    pkg-config) pkg-config --exists "$1" ;;
    file)
      for item in "$@"; do [ -e "$item" ] && return 0; done
      return 1 ;;
    python3-module)
      local python
      for python in "$(command -v python3)" /usr/bin/python3; do
        [ -x "$python" ] && "$python" -c "import $1" 2>/dev/null && return 0
      done
      return 1 ;;
    font) command -v fc-list >/dev/null && [ -n "$(fc-list "$*" family)" ] ;;
    clang-fuzzer)
      command -v clang++ >/dev/null &&
        echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' |
        clang++ -x c++ -fsanitize=fuzzer,address -o /dev/null - 2>/dev/null ;;
  esac
}

# The missing need in words, for systems where the package's name means nothing.
what_brought_by() {
  local need
  need=$(need_of "$1") || { echo "what the Debian package $1 brings"; return; }
  read -r -a need <<<"$need"
  set -- "${need[@]}"
  local kind=$1
  shift
  case $kind in
    command)
      local commands="$*" noun=commands
      [ $# -gt 1 ] || noun="command"
      commands=${commands// /, }
      echo "the $noun ${commands//|/ or }" ;;
    pkg-config) echo "the development files of $1 (pkg-config module $1)" ;;
    file) local files="$*"; echo "one of ${files// / or }" ;;
    python3-module) echo "the Python 3 module $1" ;;
    font) echo "the font $*" ;;
    clang-fuzzer) echo "clang's AddressSanitizer and libFuzzer runtimes" ;;
  esac
}
