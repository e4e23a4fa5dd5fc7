#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory of the window over a very long run: a million small files sorted, every
# one a line or two of the progress list.
#   bash bench/memory.sh              (BENCH_DIR=... to choose where)
# The tree takes about 4 GB and a million inodes, its sorted copy as much; the tree is
# made once and kept, the copy removed after the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh >/dev/null
bin=$PWD/build/bench
work=${BENCH_DIR:-/var/tmp/trimagor-bench}
mkdir -p "$work"
[ -d "$work/million" ] || "$bin/make_tree" million "$work/million" >/dev/null
rm -rf "$work/out-million"
# The whole process's peak (libraries and all), as the system counts it.
QT_QPA_PLATFORM=offscreen /usr/bin/time -f '%M' -o "$work/million-rss.txt" \
  "$bin/window_run" "$work/million" "$work/out-million" >"$work/million-run.txt" 2>/dev/null
rm -rf "$work/out-million"
echo "window, $(sed -n 's/ in [0-9]* ms$//p' "$work/million-run.txt"):" \
  "peak resident memory $(($(tail -1 "$work/million-rss.txt") / 1024)) MB," \
  "$(sed -n 's/.* in \([0-9]*\) ms$/\1/p' "$work/million-run.txt" | awk '{printf "%.0f", $1 / 1000}') s"
