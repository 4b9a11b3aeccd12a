#!/bin/bash
# Tries a lost line as an installer would, under a real X server (Xvfb, no window manager):
# the window connects to kelsim on a paced link, an input is renamed and saved, the simulator is
# killed in the middle of the save, started again on the same link, and Reconnect is pressed; the
# edit must be offered, written, and read back by kelcfg. The pictures go to
# build/screenshots/TryReconnect-*.png; look at each of them. Not run by CI.
#
#   scripts/try-reconnect.sh [BIN_DIR]     (default build/dev/apps)
#
# Needs xvfb, xdotool and imagemagick. Everything lives in a temporary folder of its own (lock
# folder, user folders, the link); only the processes this script started are ended.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/dev/apps}
kelcfg=$bin/kelcfg
[ -d "$kelcfg" ] && kelcfg=$kelcfg/kelcfg # the build tree keeps it in a folder of its own
shots=$root/build/screenshots
mkdir -p "$shots"
rm -f "$shots"/TryReconnect-*.png
tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

export KEL_LOCK_DIR=$tmp/locks XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
export XDG_RUNTIME_DIR=$tmp/run
mkdir -p "$KEL_LOCK_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

say() { printf 'try-reconnect: %s\n' "$*"; }
fail() {
  say "FAILED: $*"
  shot failed
  exit 1
}

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids+=($!)
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { say "Xvfb did not start"; exit 1; }
DISPLAY=:$(cat "$tmp/display")
export DISPLAY

shot() { import -window root "$shots/TryReconnect-$1.png"; }
pixel() {  # X Y: its colour on the screen now
  import -window root "$tmp/now.png"
  convert "$tmp/now.png" -crop "1x1+$1+$2" -depth 8 txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}'
}
# The colour of the status panel that tells the line's state (red: not connected or lost).
panel() { pixel 335 688; }
# Clicks X Y until the pixel PX PY has COLOUR: the window ignores clicks while it is busy.
click_until() {  # X Y PX PY COLOUR WHAT
  for _ in $(seq 30); do
    xdotool mousemove "$1" "$2" click 1
    sleep 1
    [ "$(pixel "$3" "$4")" = "$5" ] && return 0
  done
  fail "$6"
}
wait_panel() {  # COLOUR SECONDS WHAT
  for _ in $(seq "$2"); do [ "$(panel)" = "$1" ] && return 0; sleep 1; done
  fail "$3"
}
click() {
  xdotool mousemove "$1" "$2" click 1
  sleep "${3:-1}"
}
stop() {  # PID: ends one process this script started, and forgets it
  kill "$1"
  wait "$1" 2>/dev/null || true
  local kept=() pid
  for pid in "${pids[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
  pids=("${kept[@]}")
}
start_sim() {
  rm -f "$tmp/tty"
  "$bin/kelsim" --link "$tmp/tty" --pace >>"$tmp/sim.log" 2>&1 &
  sim=$!
  pids+=("$sim")
  for _ in $(seq 50); do [ -e "$tmp/tty" ] && break; sleep 0.1; done
}
readonly green='#00C800' red='#E60000'
# How often the window's traffic log names an operation; waiting until it names it more often.
count() { grep -ac "op $1" "$tmp/traffic.log" 2>/dev/null || true; }
wait_more() {  # TEXT COUNT-BEFORE SECONDS WHAT
  for _ in $(seq $(($3 * 2))); do
    [ "$(count "$1")" -gt "$2" ] && return 0
    sleep 0.5
  done
  fail "$4"
}

start_sim
"$bin/kelconfig" --port "$tmp/tty" --connect --log "$tmp/traffic.log" >"$tmp/gui.log" 2>&1 &
gui=$!
pids+=("$gui")
say "connecting (a full read at 9600 baud)"
wait_panel "$green" 90 "the window did not connect"
shot 0-connected

# Sources page, the second input, "Modify Input...", a new name, OK.
click_until 376 410 335 420 '#DCE4F2' "the Sources page did not open"
click 600 344 0.3
click_until 499 598 400 313 '#22407D' "the input dialog did not open"
xdotool type --delay 50 "RADIO"
shot 1-edit
click 747 505
click 570 648 1.5 # "Save Master Source Table to Router": the review first
shot 2-review
click 819 657 1.5 # "Proceed"
click 744 468 0.5 # "Start Download"
say "saving; the simulator is killed once the second table goes out"
wait_more 'Sending Controller B Data' 0 120 "the save never began its tables"
stop "$sim"
sleep 3
shot 3-lost
xdotool mousemove 640 450
xdotool key Return # the save's failure, with what the router took
sleep 1.5
shot 4-after-failure
[ "$(panel)" = "$red" ] || fail "the status panel does not show the lost line"

click 376 330 # the router page offers Reconnect
shot 5-reconnect-offered
start_sim
click 504 648 # "Reconnect"
say "reconnecting (another full read)"
# The offer to write the edits comes up over the router page once the read is over.
for _ in $(seq 120); do
  [ "$(pixel 600 450)" = '#EFEFEF' ] && break
  sleep 1
done
[ "$(pixel 600 450)" = '#EFEFEF' ] || fail "no offer to write the edits after the reconnect"
sleep 1
shot 6-edits-offered
xdotool mousemove 640 450
xdotool key alt+y # "Write your changes to the router now?"
sleep 1.5
shot 7-upload
saves=$(count 'Sending Master Source Data')
click 744 468 0.5 # "Start Download"
wait_more 'Sending Master Source Data' "$saves" 120 "the edits were not written"
sleep 4
shot 8-saved
# "OK" to "saved successfully": keys go to the window under the pointer (no window manager).
xdotool mousemove 746 423
sleep 0.5
xdotool key Return
sleep 1.5
shot 9-update-controllers
click 828 437 # "No": not the controllers now
shot 10-done

# The window holds the port: it goes before kelcfg reads back what the router holds.
stop "$gui"
"$kelcfg" --port "$tmp/tty" read -o "$tmp/after.SCF" >"$tmp/kelcfg.log" 2>&1 ||
  { cat "$tmp/kelcfg.log"; fail "kelcfg could not read the router back"; }
if grep -aq '^NAME=RADIO' "$tmp/after.SCF"; then
  say "the router holds the edit: NAME=RADIO"
else
  grep -a '^NAME=' "$tmp/after.SCF" | head -3
  fail "the edit did not reach the router"
fi
say "pictures: $shots/TryReconnect-*.png"
