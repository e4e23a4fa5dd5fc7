#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The forecast against the run it foresees, paired round by round: a dry run of the
# phone's 20 000 files over a destination of the same size (A), and the run that copies
# them into a fresh destination (B), both as trimagor-cli makes them.
#   bash bench/preview.sh [ROUNDS] [sorted|other]   (default 5 sorted; BENCH_DIR=...)
# sorted: the destination holds these very files already, so the forecast proves each
# one the same file there (it reads a sample of both). other: it holds 20 000 earlier
# photos in month folders of another suffix, as when a new card meets last year's
# disk: the forecast finds every name free.
# Expects a build in build/ (bench/run.sh makes one). The ratio A/B is what to read.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
over=${2:-sorted}
case $over in sorted | other) ;; *) echo "preview.sh: sorted or other, not $over" >&2; exit 2 ;; esac
cli=$PWD/build/cli/trimagor-cli
work=${BENCH_DIR:-/var/tmp/trimagor-bench}
mkdir -p "$work"
[ -d "$work/phone" ] || build/bench/make_tree phone "$work/phone" >/dev/null
# The destination of the same size, sorted once by the program itself.
[ -d "$work/sorted" ] || "$cli" -q --mkdir "$work/phone" "$work/sorted"
[ -d "$work/other" ] || "$cli" -q --mkdir --suffix "appareil d'avant" "$work/phone" "$work/other"
find "$work/phone" "$work/$over" -type f -exec cat {} + >/dev/null  # warm the cache
OUTS="$work/out" BENCH_DIR="$work" bash bench/paired.sh "$rounds" \
  "'$cli' -q --dry-run '$work/phone' '$work/$over'" \
  "'$cli' -q --mkdir '$work/phone' '$work/out'"
