#!/usr/bin/env bash
# Recordings that cannot be replayed, and the options around them, on both programs:
#   - not a recording, corrupt, cut inside its header, from a newer format, a record its format
#     lacks (`unsynced` in version 1), CR-only line ends: one
#     line on standard error naming the file and the line (and for CR-only line ends, saying so),
#     exit code 2, nothing on standard output and no trace file written; the real game says so
#     before it opens the display (it runs here without one, so reaching the display would end it
#     with code 1 and another message);
#   - a recording cut short by a crash, at a line end or inside a line: replayed to its last
#     complete record, then the trace ends with `stopped` and the exit code is 0;
#   - anything after a whole session's `end` (random bytes, a record, an empty line, a piece of a
#     line): a bad recording at the line after the end, exit code 2, one line;
#   - --record into a path that cannot be written: a message and a non-zero exit code before the
#     display opens; --record with --replay: a usage error (2);
#   - --record over an existing file by a run that cannot start (no display, a display that is not
#     there, the sim's bad or missing script): the file as it was, byte for byte.
# Usage: bad_recordings.sh CLOUDPOP CLOUDPOP_SIM GOLDEN_RECORDING WORK_DIR
set -uo pipefail
game=$1 sim=$2 golden=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

header='cloudpop-recording 1\ngame 1.0\nhome-page https://www.example.com/\ngame-page https://www.example.com/games/cloudpop/\n'

# name | the file's bytes (printf %b) | the line the message names | words the message has
cases=(
  "empty||1"
  "script|@426 click 1\n|1"
  "picture|\x89PNG\r\n\x1a\n\0\0\0\rIHDR|1"
  "newer-format|cloudpop-recording 3\ngame 2.0\n|1|newer than this game reads"
  "cut-in-header|cloudpop-recording 1\ngame 1.0\nhome-page https://www.example.com/\n|4"
  "header-line-cut|cloudpop-recording 1\ngame 1.0\nhome-pa|3"
  "bad-header-line|cloudpop-recording 1\nversion 1.0\n|2"
  "unknown-record|${header}clock 0 3\nframe 0\njump 1\n|7"
  "bad-number|${header}clock 0 3\nframe 0\nclock 12x\n|7"
  "bad-count|${header}clock 0 0\n|5"
  "binary-record|${header}clock 0 3\n\xff\xfe\0\x01\n|6"
  "unsynced-in-format-1|${header}clock 0 3\nunsynced\n|6|for recording format 1"
  "record-after-end|${header}clock 0 3\nend\nframe 0\n|7"
  "cr-line-ends|cloudpop-recording 1\rgame 1.0\rhome-page a\r|1|ends in CR alone"
  "cr-line-ends-later|${header}clock 0 3\rframe 0\r|5|ends in CR alone"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name bytes line words <<<"$entry"
  file=$work/$name.cloudpop
  printf '%b' "$bytes" >"$file"
  for program in sim game; do
    trace=$work/$name.$program.trace
    status=0
    if [[ $program == sim ]]; then
      "$sim" --replay "$file" >"$work/out" 2>"$work/err" || status=$?
    else
      "$game" --replay "$file" --trace "$trace" >"$work/out" 2>"$work/err" || status=$?
    fi
    ((status == 2)) || fail "$name ($program): exit code $status, not 2: $(cat "$work/err")"
    [[ $(wc -l <"$work/err") == 1 ]] || fail "$name ($program): not one line on standard error: $(cat "$work/err")"
    grep -qF "\"$file\":$line: " "$work/err" || fail "$name ($program): the message does not name \"$file\":$line: $(cat "$work/err")"
    grep -qF "$words" "$work/err" || fail "$name ($program): the message does not say '$words': $(cat "$work/err")"
    [[ ! -s $work/out ]] || fail "$name ($program): something on standard output"
    [[ ! -e $trace ]] || fail "$name ($program): a trace file was written"
  done
done

# Cut short: the golden session's first 3000 lines, then the same with the last one cut in two.
head -n 3000 "$golden" >"$work/cut.cloudpop"
head -n 3001 "$golden" | head -c -3 >"$work/cut-in-line.cloudpop"
for name in cut cut-in-line; do
  status=0
  "$sim" --replay "$work/$name.cloudpop" --no-draw >"$work/$name.trace" 2>"$work/err" || status=$?
  ((status == 0)) || fail "$name: exit code $status: $(cat "$work/err")"
  [[ $(tail -n 1 "$work/$name.trace") == stopped ]] || fail "$name: the trace ends with $(tail -n 1 "$work/$name.trace")"
done
# Both stop at the same place: the last complete record.
cmp -s "$work/cut.trace" "$work/cut-in-line.trace" || fail "cut-in-line: replayed past the last complete record"
"$sim" --replay "$golden" --no-draw --max-frames 1000000 >"$work/whole.trace"
last=$(grep '^frame ' "$work/cut.trace" | tail -n 1)
grep -qxF "$last" "$work/whole.trace" || fail "cut: its frames are not the whole session's"
recorded=$(head -n 3000 "$golden" | grep '^frame ' | tail -n 1 | cut -d' ' -f2)
[[ $last == "frame $recorded "* ]] || fail "cut: the replay stopped at '$last', not at the recording's frame $recorded"

# After the session's end: a whole session, its last record `end`, then more (it replays to its end
# before the rest is met, so only the sim reaches it here).
lines=$(wc -l <"$golden")
after=$((lines + 1))
# name | the command that writes what follows the end
after_end_cases=(
  "100 KB of random bytes|head -c 100000 /dev/urandom"
  "a record|printf 'frame 0\\n'"
  "an empty line|printf '\\n'"
  "a piece of a line|printf 'clock 5'"
)
for entry in "${after_end_cases[@]}"; do
  IFS='|' read -r name command <<<"$entry"
  file=$work/after-end.cloudpop
  { cat "$golden"; eval "$command"; } >"$file"
  status=0
  "$sim" --replay "$file" --no-draw >"$work/out" 2>"$work/err" || status=$?
  ((status == 2)) || fail "$name after the end: exit code $status, not 2: $(head -c 300 "$work/err")"
  [[ $(wc -l <"$work/err") == 1 ]] || fail "$name after the end: not one line: $(head -c 300 "$work/err")"
  grep -qF "\"$file\":$after: " "$work/err" || fail "$name after the end: the message does not name \"$file\":$after: $(head -c 300 "$work/err")"
done

# --record into a folder that does not exist, and --record with --replay.
for program in "$game" "$sim"; do
  status=0
  "$program" --record "$work/no-such-folder/session.cloudpop" </dev/null >"$work/out" 2>"$work/err" || status=$?
  ((status != 0)) || fail "$(basename "$program") --record into a missing folder: exit code 0"
  grep -q 'cannot write the recording' "$work/err" || fail "$(basename "$program") --record: $(cat "$work/err")"
  status=0
  "$program" --record "$work/both.cloudpop" --replay "$golden" >"$work/out" 2>"$work/err" || status=$?
  ((status == 2)) || fail "$(basename "$program") --record with --replay: exit code $status, not 2"
  [[ ! -e $work/both.cloudpop ]] || fail "$(basename "$program") --record with --replay: the recording was written"
done

# A failed start leaves the file it would record into as it was.
printf 'an earlier session, kept\n' >"$work/kept.cloudpop"
kept=$(sha256sum <"$work/kept.cloudpop")
printf '@10 no-such-event\n' >"$work/bad.script"
# name | DISPLAY (- to unset) | the program and its arguments before --record
start_cases=(
  "the game without a display|-|$game"
  "the game on a display that is not there|:9999|$game"
  "the sim with a bad script|-|$sim $work/bad.script"
  "the sim with a missing script|-|$sim $work/no-such.script"
)
for entry in "${start_cases[@]}"; do
  IFS='|' read -r name display command <<<"$entry"
  status=0
  read -ra words <<<"$command"
  if [[ $display == - ]]; then
    "${words[@]}" --record "$work/kept.cloudpop" </dev/null >"$work/out" 2>"$work/err" || status=$?
  else
    DISPLAY=$display "${words[@]}" --record "$work/kept.cloudpop" </dev/null >"$work/out" 2>"$work/err" || status=$?
  fi
  ((status != 0)) || fail "$name: exit code 0"
  [[ $(sha256sum <"$work/kept.cloudpop") == "$kept" ]] || fail "$name: the recording's file was touched ($(head -c 100 "$work/kept.cloudpop"))"
done

((failures == 0)) || exit 1
echo "bad recordings: every case as expected"
