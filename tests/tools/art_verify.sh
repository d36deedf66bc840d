#!/usr/bin/env bash
# The committed pictures and icons are what tools/art draws today, byte for byte (make_art.py
# --verify), run by the first python3 that has the modules it draws with: PATH's, then the
# system's. Skipped where none has them.
# Usage: art_verify.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
for python in "$(command -v python3)" /usr/bin/python3; do
  if [ -x "$python" ] && "$python" -c 'import cairo, PIL' 2>/dev/null; then
    echo "with $python"
    exec "$python" "$source_dir/tools/art/make_art.py" --verify
  fi
done
echo "skipped: no python3 here imports cairo and PIL (Debian's python3-cairo and python3-pil)"
exit 77
