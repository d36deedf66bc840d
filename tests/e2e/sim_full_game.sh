#!/usr/bin/env bash
# A whole game on cloudpop-sim, from the splash to "You are the best": play_bot plays it
# in-process and writes its input script; cloudpop-sim replays the script, and the screens of the
# trace, collapsed into one line per screen visit, must follow the progression.
# Usage: sim_full_game.sh PLAY_BOT CLOUDPOP_SIM OUTPUT_DIR
set -euo pipefail
bot=$1 sim=$2 out=$3
mkdir -p "$out"
script=$out/full_game.script trace=$out/full_game.trace summary=$out/full_game.summary

"$bot" "$script"
status=0
# A replay that went astray could run for ever: the bot's game is over well before this.
"$sim" --max-frames 50000 "$script" >"$trace" || status=$?
if [[ $status -ne 0 ]]; then
  echo "cloudpop-sim ended with exit code $status" >&2
  exit 1
fi

# One line per run of frames showing the same screen: the menu's picture with the level reached,
# the briefing with the level it announces (the digit of "level_N" centred on 360 lands at x 410)
# and a score of 0 when it shows one, the level itself; then the console and end records.
awk '
  /^draw / {
    image = $2
    if (image == "images/logo.png") screen = "splash"
    else if (image == "images/menu.jpg") screen = "title"
    else if (image == "images/menupause.jpg") screen = "pause"
    else if (image == "images/menucomp.jpg") screen = "complete"
    else if (image == "images/clouds2.jpg") screen = "level"
    else if (image == "images/font.png" && $3 == 410 && $4 == 184 && screen == "") briefing = $5 - 15
    next
  }
  /^frame / {
    score = $6; level = $8
    if (screen == "title" || screen == "pause" || screen == "complete") label = screen " level " level
    else if (screen == "") label = "briefing " briefing (score == 0 ? " score 0" : "")
    else label = screen
    if (label != last) print label
    last = label; screen = ""; briefing = ""
    next
  }
  /^(console|end|stopped)/ { print }
' "$trace" >"$summary"

expected='splash
title level 1
briefing 1 score 0
level
complete level 2
briefing 2
level
pause level 2
briefing 2
level
complete level 3
briefing 3
level
complete level 4
briefing 4
level
complete level 5
briefing 5
level
complete level 6
briefing 1 score 0
level
complete level 6
briefing 1 score 0
level
complete level 7
console You are the best
end 0'

if ! diff -u <(echo "$expected") "$summary"; then
  echo "the replayed game did not follow the progression (trace: $trace)" >&2
  exit 1
fi
echo "full game: $(grep -c '^frame ' "$trace") frames, $(grep -c 'click' "$script") clicks"
