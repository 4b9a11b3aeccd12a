#!/usr/bin/env bash
# Builds the Debian package from a finished build, unpacks it into a temporary root and runs the
# installed programs from there: kelcfg against its own simulator, kelconfig (offscreen) against
# the installed kelsim, with a picture of the window. Checks the package with lintian, the desktop
# entry, the AppStream metadata, the .SCF file type and the manual pages with their validators.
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
# libqt6gui6 holds the X11 platform plugin (libqxcb.so), qt6-wayland the Wayland ones; libsqlite3-0
# the site book's database.
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libsqlite3-0; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
[[ $(field Recommends) == *qt6-wayland* ]] || fail "Recommends lacks qt6-wayland: $(field Recommends)"
[[ $depends != *qt6-qpa-plugins* ]] || fail "Depends names qt6-qpa-plugins (VNC only): $depends"

echo "=== lintian"
# Errors and warnings fail: mend the package, or where a tag must stay, explain it in an override
# file installed as usr/share/lintian/overrides/kelconfig (none is needed now). Info tags are shown.
status=0
report=$(lintian --display-info --fail-on error,warning "$deb" 2>&1) || status=$?
printf '%s\n' "$report" | grep -v '^running with root' || true
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings (status $status)"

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
  share/bash-completion/completions/kelcfg share/mime/packages/kelconfig.xml \
  share/doc/kelconfig/copyright share/doc/kelconfig/changelog.gz \
  share/doc/kelconfig/manual/index.html share/doc/kelconfig/manual/messages.html; do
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

echo "=== versions, file type, screenshot"
version=$(field Version)
changelog=$(zcat "$usr/share/doc/kelconfig/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog" = "$version" ] ||
  fail "the changelog's newest entry is $changelog, the package $version: add an entry to packaging/debian/changelog"
metainfo=$usr/share/metainfo/$id.metainfo.xml
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "$release" = "$version" ] ||
  fail "the AppStream metadata's newest release is $release, the package $version: add a release to packaging/kelconfig.metainfo.xml"
desktop=$usr/share/applications/$id.desktop
grep -qx 'Exec=kelconfig %f' "$desktop" || fail "the desktop entry does not pass the file: $(grep ^Exec "$desktop")"
grep -qx 'MimeType=application/x-kelconfig-scf;' "$desktop" || fail "the desktop entry declares no .SCF type"
# The file type as shared-mime-info's trigger registers it, in a copy of the installed folder.
shared=$(mktemp -d /tmp/kelconfig-mime.XXXXXX)
cp -r "$usr/share/mime" "$shared/mime"
XDG_DATA_DIRS=$shared update-mime-database "$shared/mime"
grep -q '^50:application/x-kelconfig-scf:\*\.scf$' "$shared/mime/globs2" ||
  fail "*.scf is not registered: $(cat "$shared/mime/globs2")"
rm -rf "$shared"
# The picture the metadata announces is the one in the sources, at the size it gives.
shot_src=packaging/screenshots/main-window.png
size=$(file -b "$shot_src" | grep -o '[0-9]* x [0-9]*' | tr -d ' ')
grep -q "width=\"${size%x*}\" height=\"${size#*x}\"" "$metainfo" ||
  fail "$shot_src is $size, not the size the AppStream metadata gives"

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
