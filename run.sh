#!/usr/bin/env bash
# Installs what is missing, builds, and starts KEL Config.
#   ./run.sh                     against the simulator (kelsim) on a pseudo-terminal
#   ./run.sh --port /dev/ttyUSB0 against a router on that serial port (or --port COM1)
# Without a display the window is drawn offscreen: a picture of it is saved after connecting and
# its path printed.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target kelconfig kelsim

app=build/dev/apps/kelconfig
sim=build/dev/apps/kelsim
args=()
port=""
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=$2; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done

simpid=""
cleanup() { [ -n "$simpid" ] && kill "$simpid" 2>/dev/null && wait "$simpid" 2>/dev/null; true; }
trap cleanup EXIT INT TERM

if [ -z "$port" ]; then
  log=$(mktemp /tmp/kelsim.XXXXXX)
  # shellcheck disable=SC2086  # KELSIM_OPTS holds several options
  "$sim" ${KELSIM_OPTS:-} >"$log" 2>&1 &
  simpid=$!
  for _ in $(seq 100); do
    port=$(head -n 1 "$log")
    [ -n "$port" ] && break
    kill -0 "$simpid" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.1
  done
  [ -n "$port" ] || { echo "the simulator did not start" >&2; exit 1; }
  echo "simulator (kelsim) on $port"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  mkdir -p build/screenshots
  shot="$PWD/build/screenshots/kelconfig-$(date +%Y%m%d-%H%M%S).png"
  "$app" --port "$port" --screenshot "$shot" --quit-after-connect "${args[@]}"
else
  "$app" --port "$port" "${args[@]}"
fi
