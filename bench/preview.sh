#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The forecast against the run it foresees, paired round by round: a dry run of the
# phone's 20 000 files over a destination that holds them all sorted already (A), and
# the run that copies them into a fresh destination (B), both as trimagor-cli makes them.
#   bash bench/preview.sh [ROUNDS]      (default 5; BENCH_DIR=... to choose where)
# Expects a build in build/ (bench/run.sh makes one). The ratio A/B is what to read.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
cli=$PWD/build/cli/trimagor-cli
work=${BENCH_DIR:-/var/tmp/trimagor-bench}
mkdir -p "$work"
[ -d "$work/phone" ] || build/bench/make_tree phone "$work/phone" >/dev/null
# The destination of the same size, sorted once by the program itself.
[ -d "$work/sorted" ] || "$cli" -q --mkdir "$work/phone" "$work/sorted"
find "$work/phone" "$work/sorted" -type f -exec cat {} + >/dev/null  # warm the cache
OUTS="$work/out" BENCH_DIR="$work" bash bench/paired.sh "$rounds" \
  "'$cli' -q --dry-run '$work/phone' '$work/sorted'" \
  "'$cli' -q --mkdir '$work/phone' '$work/out'"
