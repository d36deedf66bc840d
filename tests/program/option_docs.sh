#!/usr/bin/env bash
# The documents that list the programs' options against the options themselves, as --help lists
# them from each program's table: README.md's option table, the manual page's synopsis and
# options, the Windows README's list, and the synopsis of cloudpop-sim in HACKING.md. An option
# missing from a document, or one a document has that the program has not, fails.
# Usage: option_docs.sh CLOUDPOP CLOUDPOP_SIM SOURCE_DIR
set -u
export LC_ALL=C
game=$1 sim=$2 source=$3
failed=0

# The option names in standard input: words starting with - or --, after no letter, digit or dash
# (so "cloudpop-sim" names none), one a line, sorted.
option_names() { grep -oE '(^|[^a-zA-Z0-9-])--?[a-z][a-z-]*' | sed -E 's/^[^-]+//' | sort -u; }
# The options --help lists, one a line ("  -h, --help   ..."), and its synopsis (the lines up to
# the first empty one).
listed() { "$1" --help | grep -E '^  -' | sed -E 's/^  //; s/  .*//' | option_names; }
synopsis() { "$1" --help | sed '/^$/q' | grep -E '^(usage: |       )' | option_names; }
# The lines of $2 from the one matching $1 to the next heading or section (exclusive).
section() { awk -v start="$1" '$0 ~ start { inside = 1; next } inside && /^(#|\.SH)/ { exit } inside' "$2"; }

# same WHAT EXPECTED ACTUAL: both lists of names, one a line.
same() {
  local missing extra
  missing=$(comm -23 <(echo "$2") <(echo "$3") | tr '\n' ' ')
  extra=$(comm -13 <(echo "$2") <(echo "$3") | tr '\n' ' ')
  if [[ -n $missing || -n $extra ]]; then
    echo "FAIL ($1): missing ${missing:-nothing}; extra ${extra:-nothing}"
    failed=1
  else
    echo "ok ($1): $(echo "$3" | tr '\n' ' ')"
  fi
}

game_listed=$(listed "$game")
# Each program's synopsis names every option it lists (-h aside, --help's other name).
same "cloudpop's synopsis" "$(grep -vx -- -h <<<"$game_listed")" "$(synopsis "$game")"
same "cloudpop-sim's synopsis" "$(listed "$sim" | grep -vx -- -h)" "$(synopsis "$sim")"

readme_rows=$(section '^### Options' "$source/README.md" | grep -E '^\| `' | cut -d'|' -f2)
same "README.md's option table" "$game_listed" "$(option_names <<<"$readme_rows")"
# The manual page's option names after each .TP of its OPTIONS, roff's \- read as -.
manual=$source/packaging/cloudpop.6.in
manual_entries=$(section '^\.SH OPTIONS' "$manual" | awk 'previous == ".TP" { print } { previous = $0 }')
same "the manual page's options" "$game_listed" "$(option_names <<<"${manual_entries//\\-/-}")"
same "the manual page's synopsis" "$(synopsis "$game")" \
  "$(section '^\.SH SYNOPSIS' "$manual" | sed 's/\\-/-/g' | option_names)"
windows_list=$(grep -E '^  cloudpop -' "$source/packaging/windows/README.txt.in" | sed -E 's/^  cloudpop //; s/   .*//')
same "the Windows README's options" "$game_listed" "$(option_names <<<"$windows_list")"

# HACKING.md shows the sim's synopsis line for line, as build/game/cloudpop-sim.
expected=$("$sim" --help | sed '/^$/q' | grep -E '^(usage: |       )cloudpop-sim ' |
  sed -E 's/^(usage: |       )/    build\/game\//')
written=$(grep -E '^    build/game/cloudpop-sim \[?-' "$source/HACKING.md")
if [[ $written == "$expected" ]]; then
  echo "ok (HACKING.md's synopsis of cloudpop-sim)"
else
  echo "FAIL (HACKING.md's synopsis of cloudpop-sim): it reads"
  echo "$written"
  echo "where cloudpop-sim --help reads"
  echo "$expected"
  failed=1
fi
exit $failed
