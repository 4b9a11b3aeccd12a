#!/usr/bin/env bash
# The layer check on a copy of the sources: it passes on them as they are, and fails, naming the
# unit and line, on each planted fault of the table below, one at a time.
#   tests/scripts/check-layers-test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
check=$source_dir/scripts/check-layers.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/check-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT

fresh_copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts"
  cp -r "$source_dir/src" "$source_dir/sim" "$source_dir/apps" "$work/tree/"
  cp "$source_dir/scripts/layers.txt" "$work/tree/scripts/"
}

failures=0
fresh_copy
"$check" "$work/tree" >/dev/null || { echo "FAIL: the check fails on the unchanged sources"; failures=1; }

# unit | line appended to it | what the check must report
cases=(
  'src/router/RouterSummary.cpp|#include "flows/Summary.h"|src/router/RouterSummary.cpp:'
  'src/base/Hex.h|#include "serial/TkxSerial.h"|includes "serial/TkxSerial.h"'
  'src/model/Controllers.h|#include <ui/shell/Saving.h>|includes "ui/shell/Saving.h"'
  'src/config/IniFile.h|#include "ir/IRTables.h"|src/config may include only'
  'src/ir/IRTables.h|#include "config/IniFile.h"|src/ir may include only'
  'src/ui/shell/Saving.cpp|#include "sim/SimPty.h"|includes "sim/SimPty.h"'
  'apps/kelcfg/CliMain.cpp|#include "ui/shell/Saving.h"|apps/kelcfg may include only'
  'sim/SimPty.cpp|#include "base/Hex.h"|sim may include only sim'
  'apps/kelsim/main.cpp|#include "router/RouterInterface.h"|apps/kelsim may include only'
  'src/flows/Summary.cpp|#include "../ui/shell/Saving.h"|not a relative path'
  'src/newlayer/Thing.h|#include "base/Hex.h"|src/newlayer/Thing.h: in no layer'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r unit planted expected <<<"$entry"
  fresh_copy
  mkdir -p "$(dirname "$work/tree/$unit")"
  printf '%s\n' "$planted" >>"$work/tree/$unit"
  status=0
  output=$("$check" "$work/tree" 2>&1) || status=$?
  if [ "$status" -eq 0 ] || [[ $output != *"$expected"* ]]; then
    echo "FAIL: $unit with $planted: status $status, output: $output"
    failures=1
  fi
done

# A new layer is one line: the check then accepts its units and keeps the order around it.
fresh_copy
mkdir -p "$work/tree/src/newlayer"
printf '#include "router/RouterInterface.h"\n' >"$work/tree/src/newlayer/Thing.h"
sed -i 's|^src/router$|&\nsrc/newlayer|' "$work/tree/scripts/layers.txt"
"$check" "$work/tree" >/dev/null 2>&1 || { echo "FAIL: a unit of a new layer line is refused"; failures=1; }
printf '#include "newlayer/Thing.h"\n' >>"$work/tree/src/router/RouterSummary.cpp"
"$check" "$work/tree" >/dev/null 2>&1 && { echo "FAIL: the router includes the new layer above it"; failures=1; }

[ "$failures" -eq 0 ] && echo "check-layers: every case behaves"
exit "$failures"
