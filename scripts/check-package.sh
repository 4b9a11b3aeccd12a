#!/usr/bin/env bash
# Builds the Debian package from a finished build, unpacks it into a temporary root and runs the
# installed programs from there: kelcfg against its own simulator, kelconfig (offscreen) against
# the installed kelsim, with a picture of the window. Checks the desktop entry, the AppStream
# metadata and the manual pages with their validators.
#   scripts/check-package.sh [BUILD_DIR]        (default build/dev)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}

fail() { echo "check-package: $*" >&2; exit 1; }

rm -rf "$build/package"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/package/kelconfig_*.deb)
[ "$(echo "$deb" | wc -l)" -eq 1 ] || fail "expected one package, found: $deb"
echo "package: $deb"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = kelconfig ] || fail "package name $(field Package)"
field Maintainer | grep -q '^KEL Config developers <.*@kelaudio\.example>$' ||
  fail "maintainer $(field Maintainer)"
depends=$(field Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6widgets6 qt6-qpa-plugins; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

root=$(mktemp -d /tmp/kelconfig-root.XXXXXX)
simpid=""
cleanup() {
  [ -n "$simpid" ] && kill "$simpid" 2>/dev/null && wait "$simpid" 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT INT TERM
# The programs' own user folders, so that a run here never touches the real home's.
export XDG_CONFIG_HOME=$root/home/config XDG_DATA_HOME=$root/home/data \
  XDG_CACHE_HOME=$root/home/cache XDG_STATE_HOME=$root/home/state
dpkg-deb -x "$deb" "$root"
usr=$root/usr
id=example.kelaudio.kelconfig
for f in bin/kelconfig bin/kelcfg bin/kelsim \
  share/kelconfig/CUSTOMEQ.TXT share/kelconfig/default.vtb share/kelconfig/devicecodes.csv \
  share/kelconfig/keycodes.csv share/kelconfig/pageleft.bmp share/kelconfig/Icons/01-POWER.BMP \
  share/kelconfig/vokskin1white.bmp share/kelconfig/vokskin4blue.bmp \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/man/man1/kelcfg.1.gz share/man/man1/kelsim.1.gz share/man/man1/kelconfig.1.gz \
  share/bash-completion/completions/kelcfg; do
  [ -e "$usr/$f" ] || fail "missing from the package: /usr/$f"
done
for size in 16 32 48 64 128 256; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/kelconfig.png
  [ -s "$icon" ] || fail "missing icon $icon"
done

echo "=== validators"
desktop-file-validate "$usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml"
for page in "$usr"/share/man/man1/*.1.gz; do
  warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
bash -n "$usr/share/bash-completion/completions/kelcfg"

echo "=== the installed programs"
for program in kelcfg kelsim; do "$usr/bin/$program" --version; done
"$usr/bin/kelcfg" --version | grep -qxF "data-folder: $usr/share/kelconfig (installed with the program)" ||
  fail "the installed kelcfg does not use the installed data"
QT_QPA_PLATFORM=offscreen "$usr/bin/kelconfig" --version |
  grep -qxF "data-folder: $usr/share/kelconfig (installed with the program)" ||
  fail "the installed kelconfig does not use the installed data"
"$usr/bin/kelcfg" --sim --quiet info | tee "$root/info.txt"
grep -qx 'router-kind: 2' "$root/info.txt" || fail "kelcfg --sim info gave no router kind"
"$usr/bin/kelcfg" ports

log=$root/kelsim.log
"$usr/bin/kelsim" >"$log" 2>&1 &
simpid=$!
port=""
for _ in $(seq 100); do
  port=$(head -n 1 "$log")
  [ -n "$port" ] && break
  kill -0 "$simpid" 2>/dev/null || { cat "$log" >&2; fail "kelsim did not start"; }
  sleep 0.1
done
[ -n "$port" ] || fail "kelsim printed no device"
mkdir -p "$build/screenshots"
shot=$PWD/$build/screenshots/kelconfig-installed.png
rm -f "$shot"
QT_QPA_PLATFORM=offscreen "$usr/bin/kelconfig" --port "$port" --connect --screenshot "$shot" \
  --quit-after-connect
[ -s "$shot" ] || fail "no picture of the installed kelconfig"
echo "=== package checked: $deb"
