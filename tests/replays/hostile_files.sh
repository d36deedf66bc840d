#!/usr/bin/env bash
# Files from strangers and options that would spoil a bug report, on both programs, a table of
# cases for each group:
#   - two options naming one file (the same path, a symbolic or hard link, a file yet to be made):
#     a usage error (exit code 2, one line) before anything is opened for writing, every file as
#     it was.
# The real game runs here without a display: reaching it would end the run with code 1.
# Usage: hostile_files.sh CLOUDPOP CLOUDPOP_SIM GOLDEN_RECORDING WORK_DIR
set -uo pipefail
game=$1 sim=$2 golden=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# ---- Two options, one file ----------------------------------------------------------------------
# program | its arguments | the two the message names
same_file_cases=(
  "game|--replay rec --trace rec|--replay and --trace"
  "game|--replay rec --trace link|--replay and --trace"
  "game|--replay link --trace hard|--replay and --trace"
  "game|--record new --trace new|--record and --trace"
  "game|--record new --trace ./new|--record and --trace"
  "game|--record script --trace link-to-script|--record and --trace"
  "sim|--record script script|--record and the script"
  "sim|--record link-to-script $work/script|--record and the script"
  "sim|--record hard-script script|--record and the script"
)
for entry in "${same_file_cases[@]}"; do
  IFS='|' read -r program args names <<<"$entry"
  rm -f rec link hard new script link-to-script hard-script
  cp "$golden" rec
  ln -s rec link
  ln rec hard
  printf '@1 move 1 2\n' >script
  ln -s script link-to-script
  ln script hard-script
  before=$(cat rec script | sha256sum)
  status=0
  # shellcheck disable=SC2086  # the arguments are words
  if [[ $program == sim ]]; then
    timeout 20 "$sim" $args </dev/null >out 2>err || status=$?
  else
    timeout 20 "$game" $args </dev/null >out 2>err || status=$?
  fi
  ((status == 2)) || fail "$program $args: exit code $status, not 2: $(head -c 300 err)"
  [[ $(wc -l <err) == 1 || $program == sim ]] || fail "$program $args: not one line: $(cat err)"
  grep -qF -- "$names name the same file" err || fail "$program $args: $(head -c 300 err)"
  [[ $(cat rec script | sha256sum) == "$before" ]] || fail "$program $args: a file was written over"
  [[ ! -e new ]] || fail "$program $args: a file was made"
done

((failures == 0)) || exit 1
echo "hostile files: every case as expected"
