#!/usr/bin/env bash
# What the programs say when they cannot do what was asked, one row a case: the exit code, the
# one line on standard error (an extended regular expression for the whole line, or nothing at
# all; never a raw control character) and, for the help and the version, standard output set up
# closed, full, or a pipe whose reader has gone. Bad command lines are a table for both programs:
# each one line naming the argument escaped, with the synopsis, exit code 2.
# Usage: program_messages.sh CLOUDPOP CLOUDPOP_SIM
set -u
export LC_ALL=C  # the system's reasons in English
game=$1 sim=$2
failed=0
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# A pipe whose reader has gone, as descriptor $broken.
exec {broken}> >(exit 0)
wait $!

# check LABEL STDOUT CODE ERROR_LINE COMMAND...: STDOUT is file, closed, full or broken-pipe;
# ERROR_LINE empty means nothing on standard error.
check() {
  local label=$1 stdout=$2 code=$3 error=$4
  shift 4
  local status=0
  case $stdout in
    file) "$@" >"$out/stdout" 2>"$out/stderr" || status=$? ;;
    closed) "$@" >&- 2>"$out/stderr" || status=$? ;;
    full) "$@" >/dev/full 2>"$out/stderr" || status=$? ;;
    broken-pipe) "$@" 1>&"$broken" 2>"$out/stderr" || status=$? ;;
  esac
  local lines
  lines=$(wc -l <"$out/stderr")
  if ((status != code)); then
    echo "FAIL ($label): exit code $status, not $code; standard error: $(head -c 300 "$out/stderr")"
    failed=1
  elif [[ -z $error && -s $out/stderr ]]; then
    echo "FAIL ($label): standard error says $(head -c 300 "$out/stderr")"
    failed=1
  elif [[ -n $error ]] && ! { ((lines == 1)) && grep -Eq -- "$error" "$out/stderr"; }; then
    echo "FAIL ($label): standard error is not one line matching $error: $(head -c 300 "$out/stderr")"
    failed=1
  elif LC_ALL=C grep -q '[[:cntrl:]]' "$out/stderr"; then
    echo "FAIL ($label): a raw control character on standard error: $(head -c 300 "$out/stderr" | cat -v)"
    failed=1
  else
    echo "ok ($label): exit code $status$( [[ -s $out/stderr ]] && echo ", $(head -c 200 "$out/stderr")")"
  fi
}

long=$(head -c 100000 /dev/zero | tr '\0' x)
eighty=$(head -c 80 /dev/zero | tr '\0' x)
# Each program's help lists an option of its own.
declare -A own=([game]=--windowed [sim]=--no-draw)
for program in game sim; do
  name=$(basename "${!program}")
  check "$name --help" file 0 "" "${!program}" --help
  cp "$out/stdout" "$out/help"
  grep -q -- "${own[$program]}" "$out/help" || { echo "FAIL ($name --help): no ${own[$program]} in $(cat "$out/help")"; failed=1; }
  check "$name -h" file 0 "" "${!program}" -h
  cmp -s "$out/help" "$out/stdout" || { echo "FAIL ($name -h): not the same as --help"; failed=1; }
  check "$name --version" file 0 "" "${!program}" --version
  grep -Eqx "$name [0-9.]+" "$out/stdout" || { echo "FAIL ($name --version): $(cat "$out/stdout")"; failed=1; }
done

# Bad command lines: program | its arguments, a word each between spaces (printf %b: \e is ESC) |
# the line's text before the synopsis, an extended regular expression.
declare -A usage=(
  [game]='\(usage: cloudpop \[--windowed\] [^()]*\[--help\] \[--version\]\)'
  [sim]='\(usage: cloudpop-sim \[--clock START\] [^()]*\)'
)
bad_command_lines=(
  'game|--bogus|unknown option "--bogus"'
  'game|-x|unknown option "-x"'
  'game|extra|unexpected argument "extra"'
  'game|--windowed extra|unexpected argument "extra"'
  'game|-|unexpected argument "-"'
  'game|--trace|--trace takes a file'
  'game|--record a --replay b|--record and --replay go one at a time'
  'game|--bogus --help|unknown option "--bogus"'
  'game|--\e[2J\a\n|unknown option "--\\x1B\[2J\\x07\\n"'
  'game|\e]0;title\a|unexpected argument "\\x1B\]0;title\\x07"'
  'sim|--bogus|unknown option "--bogus"'
  'sim|-x|unknown option "-x"'
  'sim|--\e[31mred|unknown option "--\\x1B\[31mred"'
  'sim|--clock|--clock takes a signed 32-bit count'
  'sim|--clock 12x|--clock takes a signed 32-bit count, not "12x"'
  'sim|--clock 2147483648|--clock takes a signed 32-bit count, not "2147483648"'
  'sim|--clock -2147483649|--clock takes a signed 32-bit count, not "-2147483649"'
  'sim|--max-frames -1|--max-frames takes a count of frames, not "-1"'
  'sim|--max-frames \e[2J|--max-frames takes a count of frames, not "\\x1B\[2J"'
  'sim|--max-frames|--max-frames takes a count of frames'
  'sim|--record|--record takes a file'
  'sim|a b|unexpected argument "b" after the SCRIPT "a"'
  'sim|- \e[H|unexpected argument "\\x1B\[H" after the SCRIPT "-"'
  'sim|--replay r --record x|--replay takes its input and clock from the recording alone'
  'sim|--replay r script|--replay takes its input and clock from the recording alone'
  'sim|--clock 0 --replay r|--replay takes its input and clock from the recording alone'
  'sim|--bogus --version|unknown option "--bogus"'
)
for entry in "${bad_command_lines[@]}"; do
  IFS='|' read -r program words message <<<"$entry"
  read -ra words_read <<<"$words"  # read, not $words: no word is taken for a file pattern
  args=()
  for word in "${words_read[@]}"; do args+=("$(printf '%b.' "$word")"); done
  args=("${args[@]/%./}")  # the dot kept a final line end through $(...)
  check "$program $words" file 2 "^$(basename "${!program}"): $message ${usage[$program]}\$" timeout 20 "${!program}" "${args[@]}"
done
check "a 100 KB argument" file 2 "^cloudpop: unexpected argument \"$eighty\"\\.\\.\\. ${usage[game]}\$" "$game" "$long"
for what in help version; do
  check "--$what into a closed standard output" closed 1 "^cloudpop: cannot write the $what: Bad file descriptor\$" "$game" --$what
  check "--$what into a full device" full 1 "^cloudpop: cannot write the $what: No space left on device\$" "$game" --$what
  check "--$what into a pipe whose reader has gone" broken-pipe 1 "^cloudpop: cannot write the $what: Broken pipe\$" "$game" --$what
done
# Displays that cannot be reached, without any X server: each line names the display and the
# reason. An empty SDL_VIDEODRIVER chooses no driver: the game fails at once rather than running on
# unseen on a headless one.
free=79
while [[ -e /tmp/.X$free-lock || -e /tmp/.X11-unix/X$free ]]; do free=$((free + 1)); done
# shellcheck disable=SC2317  # called through check
display() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" timeout 20 "$game"; }
none='^cloudpop: cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY names one$'
check "no display" file 1 "$none" display
check "an empty DISPLAY" file 1 "$none" display DISPLAY=
check "an empty SDL_VIDEODRIVER and no display" file 1 "$none" display SDL_VIDEODRIVER=
check "no X server at the display" file 1 "^cloudpop: cannot open the display: no X server is running at :$free\$" \
  display DISPLAY=:$free
check "an empty SDL_VIDEODRIVER and no X server at the display" file 1 \
  "^cloudpop: cannot open the display: no X server is running at :$free\$" display SDL_VIDEODRIVER= DISPLAY=:$free
check "a DISPLAY that is no display name" file 1 \
  "^cloudpop: cannot open the display: \"bogus\" is not a display name \(such as :0\)\$" display DISPLAY=bogus
check "terminal controls in DISPLAY" file 1 \
  "^cloudpop: cannot open the display: \"\\\\x1B\\[2J\" is not a display name \(such as :0\)\$" display DISPLAY=$'\e[2J'
# The harness: scripts it cannot read, an offending line quoted, the trace it cannot write.
printf '@1 \e[2Jjump\n' >"$out/bad.script"
printf '@1 move 1 2\n' >"$out/good.script"
check "a folder for a script" file 2 "^cloudpop-sim: cannot read the script \"$out\"\$" timeout 60 "$sim" "$out"
check "no such script" file 2 "^cloudpop-sim: cannot read the script \"$out/none\"\$" timeout 60 "$sim" "$out/none"
check "terminal controls in a script line" file 2 "^cloudpop-sim: bad script line 1: \"@1 \\\\x1B\\[2Jjump\"\$" \
  timeout 60 "$sim" "$out/bad.script"
check "the trace into a full device" full 1 "^cloudpop-sim: cannot write the trace to standard output\$" \
  timeout 60 "$sim" --max-frames 100 "$out/good.script"
# (A reader gone ends the harness by SIGPIPE, as it does any filter's.)
for stdout in closed full; do
  reason=$(case $stdout in closed) echo "Bad file descriptor" ;; *) echo "No space left on device" ;; esac)
  for what in help version; do
    check "the sim's --$what into a $stdout standard output" $stdout 1 "^cloudpop-sim: cannot write the $what: $reason\$" \
      "$sim" --$what
  done
done
# A folder given as the recording to replay.
check "a folder to replay (game)" file 2 "^cloudpop: cannot read the recording \"$out\": Is a directory\$" "$game" --replay "$out"
check "a folder to replay (sim)" file 2 "^cloudpop-sim: cannot read the recording \"$out\": Is a directory\$" "$sim" --replay "$out"
check "terminal controls in the path to replay" file 2 \
  "^cloudpop-sim: cannot read the recording \"\\\\x1B\\[2Jnone\": No such file or directory\$" "$sim" --replay $'\e[2Jnone'
# A byte order mark before the first line: shown escaped, not as nothing.
printf '\xEF\xBB\xBFcloudpop-recording 1\n' >"$out/bom.cloudpop"
check "a byte order mark in a recording" file 2 \
  "^cloudpop-sim: \"$out/bom.cloudpop\":1: not a Cloudpop recording: \"\\\\uFEFFcloudpop-recording 1\"\$" \
  "$sim" --replay "$out/bom.cloudpop"
# A recording's path in its messages, escaped, quoted and cut as its text is: the prefix of a bad
# recording's line (both programs) and the note of another build's recording.
# name | the file's name in $out (printf %b) | how the messages show its path
printf '@1 quit\n' >"$out/quit.script"
"$sim" --record "$out/other-build" "$out/quit.script" >/dev/null
sed -i 's/^game .*/game 9.0/; s/^home-page .*/home-page a/; s/^game-page .*/game-page b/' "$out/other-build"
path_cases=(
  "terminal controls and a line end in the name|\\e[2J\\nname.cloudpop|\"$out/\\\\x1B\\[2J\\\\nname\\.cloudpop\""
  "a name of 200 characters|$(head -c 200 /dev/zero | tr '\0' y)|\"$out/y{$((80 - ${#out} - 1))}\"\\.\\.\\."
)
for entry in "${path_cases[@]}"; do
  IFS='|' read -r name file shown <<<"$entry"
  path=$out/$(printf '%b.' "$file")
  path=${path%.}  # the dot kept a final line end through $(...)
  printf 'not a recording\n' >"$path"
  for program in game sim; do
    check "$name, a bad recording ($program)" file 2 \
      "^$(basename "${!program}"): $shown:1: not a Cloudpop recording: \"not a recording\"\$" "${!program}" --replay "$path"
  done
  cp "$out/other-build" "$path"
  check "$name, another build's recording" file 0 \
    "^cloudpop-sim: note: $shown was recorded by Cloudpop \"9\\.0\" \(\"a\", \"b\"\); this is .*, and the replay may differ\$" \
    "$sim" --replay "$path" --no-draw
done
# A script of one 200 MB line, from a pipe: refused once past a recording's longest line.
check "a script of one 200 MB line" file 2 "^cloudpop-sim: bad script line 1: longer than 4096 bytes: \"x{80}\"\.\.\.\$" \
  bash -c 'head -c 200000000 /dev/zero | tr "\0" x | "$0"' "$sim"
# With no end to the script the game would play on for ever: the first write that fails ends it.
for stdout in full closed; do
  check "the trace into a $stdout standard output" $stdout 1 "^cloudpop-sim: cannot write the trace to standard output\$" \
    timeout 60 "$sim" "$out/good.script"
done
exit $failed
