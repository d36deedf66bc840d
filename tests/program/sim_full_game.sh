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

# One line per screen visit: the menu's picture with the level reached, the briefing with the
# level it announces and a score of 0 when it shows one, the level itself; then the console and
# end records.
awk -f "$(dirname "${BASH_SOURCE[0]}")/../support/screen_visits.awk" "$trace" | awk '
  $1 ~ /^(title|pause|complete)$/ { print $1 " level " $4; next }
  $1 ~ /^briefing-/ { print "briefing " substr($1, 10) ($3 == 0 ? " score 0" : ""); next }
  $1 ~ /^(splash|level)$/ { print $1; next }
  { print }
' >"$summary"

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
