#!/usr/bin/env bash
# Installs what is missing, builds, and starts KEL Config.
#   ./run.sh                      against the simulator (kelsim) on a pseudo-terminal
#   ./run.sh --port /dev/ttyUSB0  against a router on that serial port (or --port COM1)
#   ./run.sh --sim-opts "--router-kind 1 --bay A=rax,B=pgx"
#                                 simulator options (see build/dev/apps/kelsim --help); the
#                                 environment variable KELSIM_OPTS is used the same way
#   ./run.sh NOSUCK               anything else goes to kelconfig: the switches DEMO, NOUPGRADE,
#                                 NOSUCK, or options such as --data-dir DIR (kelconfig --help)
# Without a display the window is drawn offscreen: kelconfig connects on its own, saves a picture
# of the window under build/screenshots/, prints its path and exits (status 0 when connected).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# The GUI is part of what runs here, whatever an earlier configure of build/dev chose.
cmake --preset dev -DKEL_BUILD_UI=ON >/dev/null
cmake --build --preset dev -j "$(nproc)" --target kelconfig kelsim

app=build/dev/apps/kelconfig
sim=build/dev/apps/kelsim
args=()
port=""
simopts=()
# Split an options text the way a shell splits words, quotes and backslashes included, without
# running anything in it.
add_simopts() {
  local words
  mapfile -d '' -t words < <(printf '%s' "$1" | xargs -r printf '%s\0')
  simopts+=("${words[@]}")
}
add_simopts "${KELSIM_OPTS:-}"
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=$2; shift 2 ;;
    --sim-opts) add_simopts "$2"; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done

simpid=""
simdir=""
cleanup() {
  [ -n "$simpid" ] && kill "$simpid" 2>/dev/null && wait "$simpid" 2>/dev/null
  [ -n "$simdir" ] && rm -rf "$simdir"
  true
}
trap cleanup EXIT INT TERM

if [ -z "$port" ]; then
  simdir=$(mktemp -d /tmp/kelsim.XXXXXX)
  # The device path is the first line of the simulator's standard output; what it says on its
  # error output is shown only when it stops.
  "$sim" "${simopts[@]}" >"$simdir/out" 2>"$simdir/err" &
  simpid=$!
  for _ in $(seq 100); do
    port=$(head -n 1 "$simdir/out")
    [ -n "$port" ] && break
    if ! kill -0 "$simpid" 2>/dev/null; then
      status=0
      wait "$simpid" || status=$?
      simpid=""
      cat "$simdir/err" >&2
      echo "the simulator stopped (status $status)" >&2
      exit 1
    fi
    sleep 0.1
  done
  case "$port" in
    /*) ;;
    *) cat "$simdir/out" "$simdir/err" >&2
       echo "the simulator did not give a device path" >&2
       exit 1 ;;
  esac
  echo "simulator (kelsim${simopts[*]:+ ${simopts[*]}}) on $port"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  mkdir -p build/screenshots
  shot="$PWD/build/screenshots/kelconfig-$(date +%Y%m%d-%H%M%S).png"
  "$app" --port "$port" --connect --screenshot "$shot" --quit-after-connect "${args[@]}"
else
  "$app" --port "$port" "${args[@]}"
fi
