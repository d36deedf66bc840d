#!/usr/bin/env bash
# Golden replays: committed recordings of whole sessions, each beside its expected result, one
# line per screen visit (tests/support/screen_visits.awk) and the trace's length and digest, and
# its expected trace (gzip-compressed).
#
#   golden.sh check CLOUDPOP_SIM NAME OUTPUT_DIR
#       replays tests/program/replays/NAME.recording and compares; on a mismatch prints the
#       first screen visit and the first trace record that differ, and keeps the trace in
#       OUTPUT_DIR
#   golden.sh regenerate PLAY_BOT CLOUDPOP_SIM
#       records every golden session anew with the built play_bot and cloudpop-sim and writes
#       each expected result from its replay (the build's target regenerate_replays runs this)
#
# The sessions: play_bot's whole game, from the splash to "You are the best"; its first 2700
# frames, a pause in level 2 and the level resumed, ended by a close request; and its first 1300
# frames on a clock that wraps past the largest 32-bit value 11.8 s in, while a shot is live.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
visits=$here/../support/screen_visits.awk
replays=$here/replays
names=(whole_game pause_resume clock_wrap)

# The expected result of a trace.
summarise() {
  awk -f "$visits" "$1"
  echo "trace $(wc -l <"$1") lines sha256 $(sha256sum "$1" | cut -d' ' -f1)"
}

# Says the first line at which EXPECTED and REPLAYED differ, with both lines (nothing when they
# are the same): WHAT names a line, for instance "trace record". Sets difference_line to it.
difference_line=0
first_difference() {
  local line
  difference_line=0
  cmp -s "$1" "$2" && return
  line=$(cmp "$1" "$2" 2>&1 | sed -n 's/.* line \([0-9]*\).*/\1/p' || true)
  # cmp names no line when one file is the other's beginning: the shorter ends first.
  [[ -n $line ]] || line=$(($(wc -l <"$1") < $(wc -l <"$2") ? $(wc -l <"$1") + 1 : $(wc -l <"$2") + 1))
  echo "  first $3 that differs, line $line:" >&2
  echo "    expected: $(sed -n "${line}p" "$1")" >&2
  echo "    replayed: $(sed -n "${line}p" "$2")" >&2
  difference_line=$line
}

case $1 in
  check)
    sim=$2 name=$3 out=$4
    mkdir -p "$out"
    trace=$out/$name.trace
    # A replay that goes another way than its recording stops with an error; what it replayed
    # until then still shows where it went astray.
    status=0
    "$sim" --replay "$replays/$name.recording" >"$trace" 2>"$out/$name.stderr" || status=$?
    summarise "$trace" >"$out/$name.result"
    gzip -dc "$replays/$name.trace.gz" >"$out/$name.expected-trace"
    if ! cmp -s "$replays/$name.expected" "$out/$name.result" ||
      ! cmp -s "$out/$name.expected-trace" "$trace" || ((status != 0)); then
      echo "$name: the replay differs from tests/program/replays/$name.expected" >&2
      first_difference "$replays/$name.expected" "$out/$name.result" "line of the summary"
      first_difference "$out/$name.expected-trace" "$trace" "trace record"
      if ((difference_line > 0)); then
        echo "    in frame $(awk -v last="$difference_line" 'NR > last { exit } /^frame / { f = $2 } END { print f + 0 }' "$trace")" >&2
      fi
      ((status == 0)) || echo "  cloudpop-sim ended with exit code $status: $(cat "$out/$name.stderr")" >&2
      echo "  (trace: $trace)" >&2
      echo "  If the game is meant to play differently now, record the golden replays anew with" >&2
      echo "  'bash tools/dev.sh replays' and say why in the commit message." >&2
      exit 1
    fi
    echo "$name: $(tail -n 1 "$out/$name.result")"
    ;;
  regenerate)
    bot=$2 sim=$3
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    "$bot" "$work/bot.script"
    # A session of the bot's first FRAMES frames, closed at its end.
    first_frames() { awk -v last="$1" '/^@/ && substr($1, 2) + 0 >= last { exit } { print }' "$work/bot.script"; echo "@$1 quit"; }
    "$sim" --record "$replays/whole_game.recording" "$work/bot.script" >/dev/null
    first_frames 2700 >"$work/pause_resume.script"
    "$sim" --record "$replays/pause_resume.recording" "$work/pause_resume.script" >/dev/null
    first_frames 1300 >"$work/clock_wrap.script"
    "$sim" --clock $((2147483648 - 11800)) --record "$replays/clock_wrap.recording" "$work/clock_wrap.script" >/dev/null
    for name in "${names[@]}"; do
      "$sim" --replay "$replays/$name.recording" >"$work/$name.trace"
      summarise "$work/$name.trace" >"$replays/$name.expected"
      gzip -9n -c "$work/$name.trace" >"$replays/$name.trace.gz"
      echo "$name: $(tail -n 1 "$replays/$name.expected")"
    done
    ;;
  *)
    echo "usage: golden.sh check CLOUDPOP_SIM NAME OUTPUT_DIR | regenerate PLAY_BOT CLOUDPOP_SIM" >&2
    exit 2
    ;;
esac
