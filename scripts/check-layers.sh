#!/usr/bin/env bash
# Fails on any include that runs against the layer order of scripts/layers.txt: a unit of a layer
# including a header of a higher layer, of a layer on its own line, or of another stack; a relative
# include that leaves its folder; a unit under src/, sim/ or apps/ that belongs to no layer.
#   scripts/check-layers.sh [ROOT]        (default: this checkout)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
layers=scripts/layers.txt
[ -f "$layers" ] || { echo "check-layers: no $layers" >&2; exit 2; }

find src sim apps -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) \
  2>/dev/null | LC_ALL=C sort | {
  mapfile -t units
  [ ${#units[@]} -gt 0 ] || { echo "check-layers: no units under src/, sim/ or apps/" >&2; exit 2; }
  LC_ALL=C awk -v layers="$layers" '
    function last(folder, parts, n) { n = split(folder, parts, "/"); return parts[n] }
    function fail(msg) { print msg > "/dev/stderr"; bad++ }
    BEGIN {
      stack = 0; rank = 0; inStack = 0
      while ((getline line < layers) > 0) {
        sub(/#.*/, "", line)
        if (line ~ /^[ \t]*$/) {
          if (inStack) { stack++; rank = 0; inStack = 0 }
          continue
        }
        inStack = 1; rank++
        n = split(line, words, /[ \t]+/)
        for (i = 1; i <= n; i++) {
          if (words[i] == "") continue
          m = split(words[i], pieces, "+")
          folder = pieces[1]
          if (folder in stackOf) { fail(layers ": " folder " is listed twice"); continue }
          if (system("test -d \"" folder "\"") != 0) { fail(layers ": no folder " folder); continue }
          stackOf[folder] = stack; rankOf[folder] = rank; prefix[folder] = last(folder)
          known[last(folder)] = 1
          for (j = 2; j <= m; j++) extra[folder, pieces[j]] = 1
          folders[++count] = folder
        }
      }
      close(layers)
      if (count == 0) fail(layers ": lists no layer")
    }
    # The layer folder a unit belongs to: the longest listed folder its path starts with.
    function owner(path, best, k) {
      best = ""
      for (k = 1; k <= count; k++)
        if (index(path, folders[k] "/") == 1 && length(folders[k]) > length(best)) best = folders[k]
      return best
    }
    # May a unit of folder f include headers of folder name p?
    function allowed(f, p, k) {
      if (p == prefix[f] || ((f, p) in extra)) return 1
      for (k = 1; k <= count; k++)
        if (prefix[folders[k]] == p && stackOf[folders[k]] == stackOf[f] && rankOf[folders[k]] < rankOf[f])
          return 1
      return 0
    }
    function may(f, k, list) {
      list = ""
      for (k = 1; k <= count; k++)
        if (allowed(f, prefix[folders[k]])) list = list " " prefix[folders[k]]
      for (k in extra) { split(k, pair, SUBSEP); if (pair[1] == f) list = list " " pair[2] }
      return list
    }
    FNR == 1 {
      unit = FILENAME; layer = owner(unit)
      if (layer == "") fail(unit ": in no layer of " layers " (add its folder there)")
    }
    layer != "" && /^[ \t]*#[ \t]*include[ \t]*[<"]/ {
      line = $0
      sub(/^[ \t]*#[ \t]*include[ \t]*[<"]/, "", line)
      sub(/[">].*/, "", line)
      if (line ~ /(^|\/)\.\.(\/|$)/) {
        fail(unit ":" FNR ": includes \"" line "\": name the folder, not a relative path out of it")
        next
      }
      if (index(line, "/") == 0) next
      p = substr(line, 1, index(line, "/") - 1)
      if (!(p in known) || allowed(layer, p)) next
      fail(unit ":" FNR ": includes \"" line "\": " layer " may include only" may(layer))
    }
    END { if (bad) { print "check-layers: " bad " fault(s) against the layers of " layers > "/dev/stderr"; exit 1 } }
  ' "${units[@]}"
}
echo "check-layers: every include keeps to the layers of $layers"
