#!/usr/bin/env bash
# Lists the repository's files of one kind (of those git tracks, the ones in the working tree),
# one a line, relative to SOURCE_DIR:
#   c++     every C++ source and header (*.cpp, *.h)
#   shell   every shell script: *.sh, and the files without an extension that start with a bash
#           or sh shebang (.ci/run)
# Usage: lint_files.sh c++|shell SOURCE_DIR
set -euo pipefail
kind=$1 source_dir=$2
[[ $kind == c++ || $kind == shell ]] || { echo "usage: lint_files.sh c++|shell SOURCE_DIR" >&2; exit 2; }
cd "$source_dir"
git ls-files -z | while IFS= read -r -d '' file; do
  [[ -f $file ]] || continue  # deleted, not yet committed
  case $kind:${file##*/} in
    c++:*.cpp | c++:*.h | shell:*.sh) echo "$file" ;;
    shell:*.*) ;;
    shell:*) if head -n 1 "$file" | grep -Eq '^#! *[^ ]*(/| )(ba)?sh( |$)'; then echo "$file"; fi ;;
  esac
done
