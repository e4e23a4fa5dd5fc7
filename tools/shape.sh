#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shape of the code, as the team keeps it: the longest source files (at most 300
# lines), the longest functions (at most 50), and every class whose methods are defined
# in more than one .cpp file (none). Reads the code with Universal Ctags.
set -eu  # no pipefail: head ends the lists early
cd "$(dirname "$0")/.."
command -v ctags >/dev/null || bash tools/deps.sh test
folders=(engine metadata files run cli window Trimagor.cpp)
count=${1:-5}

echo "== the $count longest files"
git ls-files -- "${folders[@]}" | grep -E '\.(cpp|h)$' | xargs wc -l | grep -v ' total$' |
  sort -rn | head -n "$count"

# The namespaces, which ctags may take for the class of a function defined as
# "shared::Name()" outside their block.
namespaces=$(git ls-files -- "${folders[@]}" | grep -E '\.(cpp|h)$' |
  ctags -L - --languages=C++ --kinds-C++=n --extras=+q -o - 2>/dev/null | cut -f1 | sort -u)

# One row per function definition: its length, file:line, and its class when it has one.
functions() {
  git ls-files -- "${folders[@]}" | grep -E '\.(cpp|h)$' |
    ctags -L - --languages=C++ --kinds-C++=f --fields=+ne -o - 2>/dev/null |
    awk -F'\t' -v namespaces="$namespaces" 'BEGIN { split(namespaces, n, "\n"); for (i in n) space[n[i]] = 1 }
    {
      line = end = 0; owner = "-"
      for (i = 4; i <= NF; i++) {
        if ($i ~ /^line:/) line = substr($i, 6)
        else if ($i ~ /^end:/) end = substr($i, 5)
        else if ($i ~ /^(class|struct):/) { owner = $i; sub(/^[a-z]+:/, "", owner) }
        else if ($i ~ /^namespace:/) owner = "-"
      }
      if (owner in space) owner = "-"
      if (line && end) print end - line + 1, $2 ":" line, owner, $1
    }'
}

echo "== the $count longest functions"
functions | sort -rn | head -n "$count" | awk '{ print $1, $2, ($3 == "-" ? "" : $3 "::") $4 }'

echo "== classes whose methods are defined in more than one .cpp file of one system"
# A file under platform/posix or platform/win32 is built for that system alone.
functions | awk '$3 != "-" && $2 ~ /\.cpp:/ {
    file = $2; sub(/:.*/, "", file)
    for (s = 1; s <= 2; s++) {
      sys = s == 1 ? "posix" : "win32"; other = s == 1 ? "win32" : "posix"
      if (file ~ ("/" other "/") || ($3, sys, file) in seen) continue
      seen[$3, sys, file] = 1; files[$3, sys]++; where[$3, sys] = where[$3, sys] " " file
    }
  } END {
    n = 0
    for (key in files) if (files[key] > 1) { split(key, k, SUBSEP); print k[1] " (" k[2] "):" where[key]; n++ }
    if (n == 0) print "none"
  }'
