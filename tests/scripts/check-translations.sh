#!/usr/bin/env bash
# The translations check: every text the program marks has a finished translation in every
# translations/*.ts, and no .ts is behind the sources. lupdate runs on a copy of each .ts, with the
# build's options; a copy that comes out different means texts were added, changed or removed
# since the .ts was last updated (`cmake --build --preset dev --target update_translations`).
#   check-translations.sh SOURCE_DIR LUPDATE [LUPDATE_OPTIONS...]
set -euo pipefail

source_dir=$1
lupdate=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$source_dir" && find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort) >"$work/sources.lst"
status=0
shopt -s nullglob
tsfiles=("$source_dir"/translations/*.ts)
if [ ${#tsfiles[@]} -eq 0 ]; then
  echo "no translations/*.ts found under $source_dir" >&2
  exit 1
fi
for ts in "${tsfiles[@]}"; do
  name=$(basename "$ts")
  cp "$ts" "$work/$name"
  (cd "$source_dir" && "$lupdate" -silent -I src "$@" "@$work/sources.lst" -ts "$work/$name") \
    >"$work/lupdate.out" 2>&1 || { cat "$work/lupdate.out" >&2; exit 1; }
  # lupdate's complaints (a tr() it cannot place, a context it cannot find) are faults too.
  if [ -s "$work/lupdate.out" ]; then
    echo "$name: lupdate reports:" >&2
    cat "$work/lupdate.out" >&2
    status=1
  fi
  if ! cmp -s "$ts" "$work/$name"; then
    echo "$name is behind the sources: run the update_translations target and translate" >&2
    diff -u "$ts" "$work/$name" | sed -n '1,60p' >&2 || true
    status=1
  fi
  # Each message without a finished translation, by its source text.
  unfinished=$(awk '
    /<source>/ { source = $0; sub(/.*<source>/, "", source); sub(/<\/source>.*/, "", source) }
    /<translation/ && (/type="unfinished"/ || /<translation\/>/ || /<translation><\/translation>/) {
      print "  untranslated: " source
    }' "$work/$name")
  if [ -n "$unfinished" ]; then
    echo "$name has texts without a finished translation:" >&2
    echo "$unfinished" >&2
    status=1
  fi
done
exit $status
