#!/usr/bin/env bash
# The repository's files in their form: the C++ files in clang-format's layout (.clang-format),
# the shell scripts clean by shellcheck (.shellcheckrc). Every finding is printed, with its file
# and line.
# Usage: lint.sh clang-format|shellcheck SOURCE_DIR
# Exit status 77 (skipped) where the tool is not installed.
set -euo pipefail
tool=$1 source_dir=$2
command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
case $tool in
  clang-format) kind=c++ what="C++ files" check=(clang-format --dry-run -Werror) ;;
  shellcheck) kind=shell what="shell scripts" check=(shellcheck) ;;
  *) echo "usage: lint.sh clang-format|shellcheck SOURCE_DIR" >&2; exit 2 ;;
esac
mapfile -t files < <(bash "$here/lint_files.sh" "$kind" "$source_dir")
((${#files[@]} > 0)) || { echo "FAILED: no $what found in $source_dir"; exit 1; }
# From the top of the repository, where the tools find their settings and name the files as git does.
cd "$source_dir"
if ! "${check[@]}" "${files[@]}"; then
  echo "FAILED: $tool: see above; HACKING.md (\"Style\") says how to mend it"
  exit 1
fi
echo "$tool: ${#files[@]} $what clean ($("$tool" --version | grep -m 1 -o '[0-9][0-9.]*'))"
