#!/usr/bin/env bash
# Runs the package as an installer does: the built .deb unpacked into a temporary root made
# read-only, a normal user in the dialout group (created when missing), and as that user, against
# the installed kelsim: kelcfg (read, write, summary, IR read and write, backups, a traffic log,
# the hand-over pack)
# and a scripted session of the window (tests/installed/InstalledSession.cpp: connect, an input
# edited and saved, IR saved to the module and sent to the controllers, the summary window, a
# configuration file saved, the forced upgrade chain with a synthetic router firmware file).
# Checks that every step worked, that nothing under the installed root changed, and that what was
# written is in the user's own folders. Every check runs; the failed ones are listed at the end.
#   [KEL_INSTALLED_USER=NAME] scripts/check-installed.sh [BUILD_DIR]   (default kelci, build/dev;
#   needs root)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}

# The test user and the folders it works in (a fresh home for each run, under a folder it owns).
# On a machine where others run things as kelci too, give the run a user of its own
# (KEL_INSTALLED_USER): anything of the user's written outside its folders during the run fails.
user=${KEL_INSTALLED_USER:-kelci}
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null &&
    exec sudo -n KEL_INSTALLED_USER="$user" "$0" "$@"
  echo "check-installed: needs root (to create the user $user and run as it)" >&2
  exit 1
fi

failed=()
check() {  # check NAME COMMAND...: runs the command, records NAME when it fails
  local name=$1
  shift
  if "$@"; then echo "ok: $name"; else failed+=("$name"); echo "FAILED: $name" >&2; fi
}
die() { echo "check-installed: $*" >&2; exit 1; }

deb=$(ls "$build"/package/kelconfig_*.deb 2>/dev/null || true)
if [ -z "$deb" ]; then
  (cd "$build" && cpack -G DEB >/dev/null)
  deb=$(ls "$build"/package/kelconfig_*.deb)
fi
[ "$(echo "$deb" | wc -l)" -eq 1 ] || die "expected one package, found: $deb"
session=$PWD/$build/tests/installed/kel_installed_session
[ -x "$session" ] || die "no $session: build the dev preset first"

root=$(mktemp -d /tmp/kelconfig-installed.XXXXXX)
meta=$(mktemp -d /tmp/kelconfig-installed-meta.XXXXXX)
work=""
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  chmod -R u+w "$root" 2>/dev/null || true
  rm -rf "$root" "$meta"
  [ -n "$work" ] && rm -rf "$work"
  true
}
trap cleanup EXIT INT TERM

id "$user" >/dev/null 2>&1 || useradd -m -G dialout "$user"
id -nG "$user" | grep -qw dialout || usermod -aG dialout "$user"

echo "=== the package unpacked read-only into $root"
dpkg-deb -x "$deb" "$root"
chmod -R a-w "$root"
chmod a+rx "$root"
listing() { (cd "$root" && find . -printf '%p %y %s %m %T@\n' | LC_ALL=C sort); }
listing >"$meta/before"
touch "$meta/stamp"
usr=$root/usr
data=$usr/share/kelconfig

work=$(runuser -u "$user" -- mktemp -d /tmp/kelci-installed.XXXXXX)
home=$work/home
docs=$home/Documents
runuser -u "$user" -- mkdir -p "$docs" "$work/run" "$work/shots"
chmod 700 "$work/run"
# The session program runs from the user's folder: the build tree may be where the user cannot go.
install -m 755 -o "$user" "$session" "$work/kel_installed_session"
session=$work/kel_installed_session
as_user() {
  runuser -u "$user" -- env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home" \
    XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
    XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen "$@"
}

# kelsim as the user (a pseudo-terminal belongs to whoever opens it), linked at a fixed path; its
# process id comes from the shell that becomes it.
start_sim() {  # start_sim NAME OPTIONS...
  local name=$1
  shift
  as_user sh -c 'echo $$ >"$0.pid"; exec "$@" >"$0.out" 2>"$0.err"' "$work/$name" \
    "$usr/bin/kelsim" --link "$work/$name" "$@" &
  for _ in $(seq 100); do
    [ -e "$work/$name" ] && [ -s "$work/$name.pid" ] && break
    sleep 0.1
  done
  [ -e "$work/$name" ] || { cat "$work/$name.err" >&2; die "kelsim $name did not start"; }
  pids+=("$(cat "$work/$name.pid")")
}
start_sim tty-router
start_sim tty-old --router-kind 1 --router-version "HQ 1.0.4" --comm-version 1.0.4 \
  --loaded-router-version "HQ 1.0.6" --loaded-comm-version 1.0.6
port=$work/tty-router
old=$work/tty-old
kelcfg() { as_user "$usr/bin/kelcfg" "$@"; }

echo "=== kelcfg as $user"
check "kelcfg info" kelcfg --port "$port" --quiet info
check "kelcfg read into the user's file" \
  kelcfg --port "$port" --log "$docs/traffic.log" read -o "$docs/site.SCF"
check "the read configuration file" test -s "$docs/site.SCF"
check "kelcfg write" kelcfg --port "$port" write "$docs/site.SCF"
check "kelcfg summary to a file" kelcfg --port "$port" summary -o "$docs/summary.txt"
check "the summary file" test -s "$docs/summary.txt"
check "kelcfg ir read" kelcfg --port "$port" ir read A -o "$docs/module.MCF"
check "the module's files" test -s "$docs/module.MCF" -a -s "$docs/module.RCF"
check "kelcfg ir write" kelcfg --port "$port" ir write A "$docs/module.MCF"
backups() { kelcfg backup list >"$work/backups.txt" && cat "$work/backups.txt"; }
check "kelcfg backup list" backups
# The newest backup's ID ("backup: ID | time | ..."; IDs sort by time).
backup_id=$(sed -n 's/^backup: \([^ |]*\) |.*/\1/p' "$work/backups.txt" | LC_ALL=C sort | tail -n 1)
check "a backup was taken before the writes" test -n "$backup_id"
check "kelcfg backup restore" kelcfg --port "$port" backup restore "${backup_id:-none}"
check "kelcfg log show" kelcfg log show "$docs/traffic.log"
check "the traffic log" grep -q ' tx ' "$docs/traffic.log"
# The hand-over pack with no display and no platform chosen: kelcfg draws offscreen by itself.
pack() {
  as_user env -u QT_QPA_PLATFORM "$usr/bin/kelcfg" --port "$port" --quiet \
    report -o "$docs/handover.pdf" --installer "Küche & Bad GmbH" &&
    pdftotext "$docs/handover.pdf" "$work/handover.txt" && grep -q 'Küche & Bad GmbH' "$work/handover.txt"
}
check "kelcfg report without a display" pack

echo "=== the window's session as $user"
# Each step of the session is a check of its own: its name, or the whole run when it crashed.
session_run() {  # session_run FILTER
  local status=0
  as_user KEL_SESSION_DATA="$data" KEL_SESSION_PORT="$port" KEL_SESSION_OLD_PORT="$old" \
    KEL_SESSION_FILES="$docs" KEL_SCREENSHOT_DIR="$work/shots" "$session" --gtest_filter="$1" \
    >"$work/session.txt" 2>&1 || status=$?
  grep -v '^\[ *[0-9]*%\]' "$work/session.txt" || true
  local steps
  steps=$(sed -n 's/^\[       OK \] \([^ ]*\).*/\1/p; s/^\[  FAILED  \] \([^ ,]*\) (.*/\1/p' \
    "$work/session.txt")
  for step in $(sed -n 's/^\[       OK \] \([^ ]*\).*/\1/p' "$work/session.txt"); do
    echo "ok: session: $step"
  done
  for step in $(sed -n 's/^\[  FAILED  \] \([^ ,]*\) (.*/\1/p' "$work/session.txt"); do
    failed+=("session: $step")
    echo "FAILED: session: $step" >&2
  done
  if [ "$status" -ne 0 ] && ! grep -q '^\[  FAILED  \]' "$work/session.txt"; then
    failed+=("session: $1 (status $status)")
  fi
  [ -n "$steps" ] || failed+=("session: $1 ran no step")
}
session_run 'InstalledSession.*'
session_run 'ForcedUpgrade.*'
# A router that must be upgraded is not read before the upgrade (the backup takes what it can).
unread() {
  grep -q ' tx ' "$docs/chain.log" || { echo "no traffic recorded in $docs/chain.log"; return 1; }
  ! grep -E '^ *[0-9.]+ status Reading' "$docs/chain.log"
}
check "the router that must be upgraded was not read before the load" unread
# The restart: the simulated router power-cycled runs the firmware just loaded.
kill -HUP "${pids[1]}"
sleep 0.5
upgraded() { kelcfg --port "$old" --no-upgrade --quiet info | grep -qx 'router-version: HQ 1.0.6'; }
check "the router runs the loaded firmware after the restart" upgraded
mkdir -p "$build/screenshots/installed"
cp "$work"/shots/*.png "$build/screenshots/installed/" 2>/dev/null || true

echo "=== where things were written"
changed=$(find "$root" -newer "$meta/stamp")
unchanged_root() { [ -z "$changed" ] || { echo "written under the installed root:"; echo "$changed"; false; }; }
check "nothing written under the installed root (find -newer)" unchanged_root
listing >"$meta/after"
check "the installed root's listing, sizes and times unchanged" diff "$meta/before" "$meta/after"
# Everything the user's programs wrote is in the user's folders: nothing of the user's elsewhere.
stray=$(find /tmp /var/tmp /dev/shm /home -xdev -user "$user" -newer "$meta/stamp" \
  -not -path "$work" -not -path "$work/*" 2>/dev/null || true)
outside() { [ -z "$stray" ] || { echo "written outside the user's folders:"; echo "$stray"; false; }; }
check "nothing written outside the user's folders" outside
check "settings in the user's configuration folder" test -n "$(find "$home/.config" -type f 2>/dev/null)"
check "the saved configuration file where the user chose" test -s "$docs/Küche site.SCF"
echo "--- the user's folders after the run"
(cd "$home" && find . -type f | LC_ALL=C sort)

if [ ${#failed[@]} -gt 0 ]; then
  echo "=== check-installed: ${#failed[@]} checks failed:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "=== check-installed: every step ran as $user; the installed root is unchanged"
