#!/usr/bin/env bash
# tools/install_missing.sh on a system without Debian's package database (no dpkg-query), made
# here with a PATH of links to every command but dpkg-query, apt-get and the ones a case hides:
#   - every package the scripts name that Debian has installed here counts as present, so the
#     build does not stop where everything it needs is installed;
#   - without apt-get, what is missing (a command, a library's pkg-config module) is named in
#     words, the Debian package names not, and the script stops;
#   - with apt-get, the packages are installed through sudo with DEBIAN_FRONTEND still set
#     behind sudo's environment reset, waiting for a held lock.
# Usage: install_missing_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAILED: $*"
  status=1
}

# bin/: every command on PATH but the hidden ones, as a link.
make_path() {
  local bin=$1 dir name
  shift
  mkdir -p "$bin"
  IFS=: read -r -a dirs <<<"$PATH"
  # The first of a name on PATH wins: ln leaves an existing link alone.
  for dir in "${dirs[@]}"; do
    [ -d "$dir" ] && ln -s -t "$bin" "$dir"/* 2>/dev/null
  done
  for name in dpkg-query apt-get "$@"; do rm -f "$bin/$name"; done
}

# Runs install_missing PACKAGE... with PATH=BIN and the environment in ENV (NAME=VALUE...).
install_missing_with() {
  local bin=$1
  shift
  env PATH="$bin" "${extra_env[@]}" bash -c '. "$1/tools/install_missing.sh"; shift; install_missing "$@"' \
    install_missing_test "$source_dir" "$@"
}

# shellcheck source=../../tools/install_missing.sh
. "$source_dir/tools/install_missing.sh"
# Every package list the scripts pass to install_missing: the words of each packages_NAME=(...)
# array, read as text (never run); and clang's runtimes, named after the clang installed.
all=$( (awk '/^packages_[a-z_]+=\(/ { inside = 1; sub(/^[^(]*\(/, "") }
    inside { if (sub(/\)$/, "")) inside = 0; print }' \
    "$source_dir/tools/dev.sh" "$source_dir/tools/windows/build.sh" "$source_dir/tools/web/build.sh"
  command -v clang >/dev/null && clang_runtime_package) | tr -s ' \n' '\n' | sort -u)
[ -n "$all" ] || fail "no package lists found in tools/dev.sh and the build scripts"

# ---- Present where Debian installed them ------------------------------------------------------
if command -v dpkg-query >/dev/null; then
  installed=()
  for package in $all; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" && installed+=("$package")
  done
  make_path "$work/bin"
  extra_env=()
  if out=$(install_missing_with "$work/bin" "${installed[@]}" 2>&1); then
    [ -z "$out" ] && echo "present without dpkg-query: all ${#installed[@]} installed packages of the scripts"
    [ -z "$out" ] || fail "install_missing printed: $out"
  else
    fail "install_missing stopped with everything installed: $out"
  fi
else
  echo "skipped: no Debian package database to say which packages are installed"
fi

# ---- Missing, no package manager: named in words ----------------------------------------------
make_path "$work/bin-hidden" xdotool
mkdir -p "$work/no-modules"
extra_env=(PKG_CONFIG_LIBDIR="$work/no-modules" PKG_CONFIG_PATH=)
out=$(install_missing_with "$work/bin-hidden" make xdotool libsdl2-dev 2>&1)
code=$?
[ $code = 1 ] || fail "install_missing with xdotool and sdl2 missing ended with $code, not 1"
for expected in "command xdotool" "pkg-config module sdl2"; do
  grep -qF "$expected" <<<"$out" || fail "the message does not name \"$expected\": $out"
done
for unexpected in libsdl2-dev make; do
  grep -qw -- "$unexpected" <<<"$out" && fail "the message names $unexpected: $out"
done
[ $status = 0 ] && echo "missing, no apt-get: ${out//$'\n'/ }"

# ---- Missing, with apt-get: installed through sudo -------------------------------------------
# A sudo that resets the environment as the real one does, an apt-get that records what it got,
# and a user that is not root.
fake=$work/fake
mkdir -p "$fake"
cat >"$fake/sudo" <<'EOF'
#!/usr/bin/env bash
exec env -i PATH="$PATH" "$@"
EOF
cat >"$fake/apt-get" <<EOF
#!/usr/bin/env bash
echo "DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-unset} \$*" >>"$work/apt-get.log"
EOF
cat >"$fake/id" <<'EOF'
#!/usr/bin/env bash
[ "$1" = -u ] && { echo 1000; exit 0; }
exec /usr/bin/id "$@"
EOF
chmod +x "$fake"/*
for name in sudo id; do rm -f "$work/bin-hidden/$name"; done
ln -s "$fake"/* "$work/bin-hidden/"
out=$(install_missing_with "$work/bin-hidden" make xdotool 2>&1) || fail "install_missing with apt-get: $out"
install=$(grep ' install ' "$work/apt-get.log")
[[ $install == "DEBIAN_FRONTEND=noninteractive "*"install "*" xdotool" ]] ||
  fail "apt-get install ran as: ${install:-nothing}"
while read -r line; do
  grep -qF -- "-o DPkg::Lock::Timeout=" <<<"$line" || fail "apt-get does not wait for a held lock: $line"
done <"$work/apt-get.log"
[ $status = 0 ] && echo "missing, with apt-get, through sudo: $(paste -sd ';' "$work/apt-get.log")"

[ $status = 0 ] && echo PASS
exit $status
