# Sourced by the Windows tests: a fresh 64-bit Wine prefix for this test alone, removed (with its
# processes) when the test ends.
#
# Creating a prefix takes a while, so the first test makes a template (Mono and Gecko disabled,
# X11 windows unmanaged) in $CLOUDPOP_WINDOWS_CACHE/wine, keyed by Wine's version, and each test
# starts from a copy of it. Without a window manager Wine stalls two seconds whenever a window
# closes unless its windows are unmanaged.
# Sets: wine (the 64-bit loader), WINEPREFIX, WINEDLLOVERRIDES, WINEDEBUG.

wine=
for candidate in /usr/lib/wine/wine64 "$(command -v wine64 2>/dev/null)" "$(command -v wine 2>/dev/null)"; do
  [ -n "$candidate" ] && [ -x "$candidate" ] && { wine=$candidate; break; }
done
if [ -z "$wine" ] || ! command -v wineserver >/dev/null; then
  echo "skipped: Wine is not installed"
  exit 77
fi

export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
unset WINEARCH WINELOADER

wine_cache=${CLOUDPOP_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/cloudpop-windows}/wine
wine_template=$wine_cache/prefix-$("$wine" --version | tr -c 'A-Za-z0-9.\n-' _)
mkdir -p "$wine_cache"
(
  flock 9
  if [ ! -f "$wine_template/.complete" ]; then
    rm -rf "$wine_template"
    echo "creating the Wine prefix template $wine_template" >&2
    WINEPREFIX=$wine_template "$wine" wineboot -u >/dev/null 2>&1 &&
      WINEPREFIX=$wine_template "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
        >/dev/null 2>&1 &&
      WINEPREFIX=$wine_template wineserver -w &&
      touch "$wine_template/.complete"
  fi
) 9>"$wine_cache/lock"
if [ ! -f "$wine_template/.complete" ]; then
  echo "FAILED: could not create a Wine prefix in $wine_template" >&2
  exit 1
fi

wine_work=$(mktemp -d)
export WINEPREFIX=$wine_work/prefix
cp -a "$wine_template" "$WINEPREFIX"
wine_cleanup() {
  WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null
  WINEPREFIX=$WINEPREFIX wineserver -w 2>/dev/null
  rm -rf "$wine_work"
}
trap wine_cleanup EXIT
