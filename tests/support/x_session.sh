# Sourced by every test that starts an X server or waits on a window: real X servers and a window
# manager, started on free display numbers and waited for on conditions; everything started here
# is ended on exit, by its own id.
#   start_xvfb WIDTHxHEIGHT          an Xvfb screen; sets DISPLAY
#   start_xorg_dummy CONFIG          Xorg with the dummy video driver (modes, RandR, monitors)
#   start_window_manager COMMAND...  a window manager, waited for until it manages the screen
#   start_openbox                    openbox, so
#   wait_until SECONDS COMMAND...    runs COMMAND until it succeeds; fails after SECONDS
#   window_of PID                    the top-level window of a process (waits for it)
#   game_window PID                  the window titled as the game's, while PID runs (waits for it)
#   fail MESSAGE                     ends the test
#   skip_without COMMAND...          ends the test as skipped (exit status 77) without one of them
# and, for tests of the game ($game the program, $shots the folder its screenshots and output are
# kept in), start_game, expect_game_exit, window geometry, pointer place, screenshots, their
# pixels and pictures, and a stand-in for the opener of web addresses.

started_pids=()
x_session_dir=$(mktemp -d)
# Set by a test of the game before it starts one (above).
declare -g game shots
# The last started first: the game before its window manager, both before their X server. Exits
# with STATUS, by default the status the test was ending with (a trap of the test's own that does
# more passes it on, since a failing command in a trap would end a `set -e` test before this).
stop_started() {  # [status]
  local status=${1:-$?} i
  for ((i = ${#started_pids[@]} - 1; i >= 0; --i)); do kill "${started_pids[i]}" 2>/dev/null || true; done
  for ((i = ${#started_pids[@]} - 1; i >= 0; --i)); do wait "${started_pids[i]}" 2>/dev/null || true; done
  rm -rf "$x_session_dir"
  exit "$status"
}
trap stop_started EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

skip_without() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

. "$(dirname "${BASH_SOURCE[0]}")/wait_until.sh"

# The server writes its display number to the file once it accepts connections.
x_server_ready() { [[ -s $1 ]]; }

# Starts the X server COMMAND..., which writes its display number to descriptor 3 (the file),
# and waits for it; sets DISPLAY.
start_x_server() {  # number-file command...
  local numbers=$1
  shift
  "$@" 3>"$numbers" 2>/dev/null &
  started_pids+=($!)
  wait_until 60 x_server_ready "$numbers" || fail "$1 did not start"
  DISPLAY=:$(cat "$numbers")
  export DISPLAY
}

start_xvfb() {
  local numbers=$x_session_dir/xvfb-display
  start_x_server "$numbers" Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset
}

start_xorg_dummy() {
  local numbers=$x_session_dir/xorg-display
  mkdir -p "$x_session_dir/xorg.conf.d"
  # No virtual terminal is switched and no input device of the machine is taken: xdotool's XTEST
  # input serves.
  start_x_server "$numbers" Xorg -config "$1" -configdir "$x_session_dir/xorg.conf.d" \
    -novtswitch -sharevts -noreset -nolisten tcp -logfile "$x_session_dir/xorg.log" \
    -displayfd 3
}

# A window manager that has gone leaves its property on the root window, naming a window that no
# longer exists.
window_manager_running() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [[ -n $check ]] && xwininfo -id "$check" >/dev/null 2>&1
}

start_window_manager() {
  "$@" >/dev/null 2>&1 &
  started_pids+=($!)
  wait_until 30 window_manager_running || fail "$1 did not start"
}
start_openbox() { start_window_manager openbox --sm-disable; }

process_ended() { ! kill -0 "$1" 2>/dev/null; }

# The first visible window that `xdotool search` finds with these options.
visible_window() { xdotool search --all --onlyvisible "$@" 2>/dev/null | head -n 1; }
window_found_or_ended() { [[ -n $(visible_window "${@:2}") ]] || process_ended "$1"; }

# Waits (a minute at most, and only while process PID runs) for a visible window that
# `xdotool search` finds with the options; prints it.
wait_for_window() {  # pid search-options...
  wait_until 60 window_found_or_ended "$@" || fail "no visible window (${*:2}) within a minute"
  if process_ended "$1"; then
    [[ $1 == "${game_pid:-}" ]] && fail "the game ended before its window showed: $(tail -n 3 "$shots/game-stderr.txt")"
    fail "process $1 ended before its window showed"
  fi
  visible_window "${@:2}"
}
window_of() { wait_for_window "$1" --pid "$1"; }
game_title='^Cloudpop v1\.0_demo$'
# By its title, for a game started through a launcher (Wine, /usr/bin/time) whose process is PID.
game_window() { wait_for_window "$1" --name "$game_title"; }

# "X,Y WxH" of a window as it shows on the screen.
window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x "," y " " w "x" h }'
}

window_at() { [[ $(window_geometry "$1") == "$2" ]]; }
window_sized() { [[ $(window_geometry "$1") == *" $2" ]]; }

# Waits until the window shows at "X,Y WxH".
wait_for_geometry() {  # window geometry what
  wait_until 30 window_at "$1" "$2" || fail "$3: the window is at $(window_geometry "$1"), not $2"
}

# The pointer's place on the screen, "X Y".
pointer_at() { xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/'; }

# Screenshots of the whole screen, kept in $shots (set by the test) as NAME.png.
shot() { import -window root "$shots/$1.png"; }

# Root-mean-square difference (0 to 1) between a region of a screenshot and a picture scaled to
# that region's size.
difference() {  # shot region(WxH+X+Y) picture
  local size=${2%%+*}
  compare -metric RMSE "$shots/$1.png[$2]" \( "$3" -resize "$size!" \) null: 2>&1 |
    sed 's/.*(\(.*\))/\1/' || true
}

shows() { local d; d=$(difference "$@"); awk "BEGIN { exit !($d < 0.08) }"; }

shot_shows() { shot "$1" && shows "$@"; }

# Takes screenshots until the region shows the picture.
wait_for_picture() {  # shot region picture seconds
  wait_until "$4" shot_shows "$1" "$2" "$3" ||
    fail "$1: $2 never showed $(basename "$3") (difference $(difference "$1" "$2" "$3"))"
}

# Pixels of a screenshot region for which an awk condition on r, g, b holds.
count_pixels() {  # shot region condition
  stream -map rgb -storage-type char -extract "$2" "$shots/$1.png" - | od -An -v -tu1 -w3 |
    awk "{ r = \$1; g = \$2; b = \$3 } $3 { n++ } END { print n + 0 }"
}

# "R G B" of one pixel of a screenshot; whether it meets an awk condition on r, g, b.
pixel() { stream -map rgb -storage-type char -extract "1x1+$2+$3" "$shots/$1.png" - | od -An -tu1; }
pixel_is() {  # shot x y condition
  pixel "$1" "$2" "$3" | awk "{ r = \$1; g = \$2; b = \$3 } $4 { ok = 1 } END { exit !ok }"
}
expect_pixel() {  # shot x y condition what
  pixel_is "$@" || fail "$1: $5 at ($2, $3), found $(pixel "$1" "$2" "$3")"
}
shot_pixel_is() { shot "$1" && pixel_is "$@"; }
# Takes screenshots (a minute at most) until the pixel meets the condition.
wait_for_pixel() {  # shot x y condition what
  wait_until 60 shot_pixel_is "$@" || fail "$1: never $5 at ($2, $3), last $(pixel "$1" "$2" "$3")"
}

# Takes screenshots (a minute at most) until COMMAND, which reads the screenshot, succeeds.
wait_for_shot() {  # shot what command...
  local name=$1 what=$2
  shift 2
  wait_until 60 shot_and "$name" "$@" || fail "$name: never $what"
}
shot_and() { shot "$1" && "${@:2}"; }

# Makes FOLDER/opener/xdg-open, a stand-in for the desktop's opener of web addresses that notes
# each address it is given in FOLDER/opened.txt; prints its folder, to put first on a PATH.
stand_in_opener() {  # folder
  mkdir -p "$1/opener"
  printf '#!/bin/sh\necho "$1" >>"%s"\n' "$1/opened.txt" >"$1/opener/xdg-open"
  chmod +x "$1/opener/xdg-open"
  echo "$1/opener"
}

# Starts the game (arguments are its options) as $game_pid, its output in $shots.
start_game() {
  "$game" "$@" >>"$shots/game-stdout.txt" 2>>"$shots/game-stderr.txt" &
  game_pid=$!
  started_pids+=("$game_pid")
}

# Waits (half a minute, or SECONDS, at most) for the game to end and checks its exit code.
expect_game_exit() {  # code what [seconds]
  wait_until "${3:-30}" process_ended "$game_pid" || fail "$2: the game did not end within ${3:-30} s"
  local code=0
  wait "$game_pid" || code=$?
  ((code == $1)) || fail "$2: exit code $code, not $1 ($(tail -n 3 "$shots/game-stderr.txt"))"
}

# The 800 x 600 picture letterboxed on a monitor at X,Y of W x H: sets scale (its factor) and
# picture (its region WxH+X+Y); at X Y gives where a point of the picture shows on the screen.
letterbox() {
  read -r scale picture < <(awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" 'BEGIN {
    s = w / 800 < h / 600 ? w / 800 : h / 600; pw = int(800 * s + 0.5); ph = int(600 * s + 0.5)
    printf "%s %dx%d+%d+%d\n", s, pw, ph, x + int((w - pw) / 2), y + int((h - ph) / 2) }')
}
at() {
  local origin=${picture#*+}
  awk -v s="$scale" -v ox="${origin%+*}" -v oy="${origin#*+}" -v x="$1" -v y="$2" \
    'BEGIN { printf "%d %d\n", ox + (x + 0.5) * s, oy + (y + 0.5) * s }'
}
# A square region of side 60 picture pixels about a point of the picture.
about() {
  local x y side
  read -r x y < <(at "$1" "$2")
  side=$(awk -v s="$scale" 'BEGIN { printf "%d", 60 * s }')
  echo "${side}x${side}+$((x - side / 2))+$((y - side / 2))"
}

red="r > 170 && g < 120 && b < 120"
red_about() { count_pixels "$1" "$(about "$2" "$3")" "$red"; }
shows_crosshair_at() { shot "$1" && (($(red_about "$@") > 60)); }
# Waits for the crosshair about that point of the picture: the pointer has moved there, and the
# game's next frame draws it.
crosshair_at() {  # shot x y
  wait_until 10 shows_crosshair_at "$@" ||
    fail "$1: no crosshair about ($2, $3) of the picture ($(red_about "$@") red pixels)"
}
sky_at() { shot "$1"; (($(count_pixels "$1" "$(about "$2" "$3")" "b > r + 60") > 100)); }
black_at() { shot "$1"; (($(count_pixels "$1" "$(about "$2" "$3")" "r + g + b > 0") == 0)); }
pointer_is() {  # x y of the picture
  local want got
  want=$(at "$1" "$2")
  got=$(pointer_at)
  awk -v a="$want" -v b="$got" 'BEGIN { split(a, p); split(b, q)
    exit !((p[1] - q[1]) ^ 2 <= 4 && (p[2] - q[2]) ^ 2 <= 4) }'
}
expect_pointer() {  # x y what
  wait_until 5 pointer_is "$1" "$2" || fail "$3: the pointer is at $(pointer_at), not at $(at "$1" "$2")"
}
