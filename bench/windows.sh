#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# For information: trimagor-cli.exe under Wine against trimagor-cli on Linux, sorting the
# phone tree of bench/run.sh onto the same disk (a fresh destination each round, the
# final flush included).
#   bash bench/windows.sh [ROUNDS]     (default 3; BENCH_DIR=... as for bench/run.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
bash tools/build.sh >/dev/null
bash tools/build-windows.sh >/dev/null
work=${BENCH_DIR:-/var/tmp/trimagor-bench}
mkdir -p "$work"
[ -d "$work/phone" ] || build/bench/make_tree phone "$work/phone" >/dev/null
find "$work/phone" -type f -exec cat {} + >/dev/null  # warm the cache

export WINEPREFIX=$PWD/build-windows/wineprefix WINEDEBUG=-all
# One Wine server for every program run here, started before any of them: each then
# starts in a fraction of a second. A server already running for this prefix refuses,
# and serves as well.
mkdir -p "$WINEPREFIX"
wineserver -p 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true' EXIT
# Makes the prefix the first time, and starts Wine's background services with their
# output going nowhere: started by a test, they would keep ctest's pipe open, and ctest
# would wait on it long after the test ended.
build-windows/wine-run.sh cmd /c exit >/dev/null 2>&1
exe=build-windows/cli/trimagor-cli.exe

now() { echo "$EPOCHREALTIME"; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
fresh() { rm -rf "$work/out"; sync; }
linux=() windows=()
for ((r = 1; r <= rounds; r++)); do
  fresh; s=$(now)
  build/cli/trimagor-cli --quiet --mkdir "$work/phone" "$work/out" >/dev/null
  linux+=("$(echo "$(now) - $s" | bc)")
  fresh; s=$(now)
  build-windows/wine-run.sh "$exe" --quiet --mkdir "Z:$work/phone" "Z:$work/out" >/dev/null
  windows+=("$(echo "$(now) - $s" | bc)")
  echo "round $r/$rounds: linux ${linux[-1]} s, wine ${windows[-1]} s" >&2
done
l=$(printf '%s\n' "${linux[@]}" | median)
w=$(printf '%s\n' "${windows[@]}" | median)
printf '%-40s %8.3f s\n' "trimagor-cli, Linux (phone tree)" "$l" "trimagor-cli.exe, Wine (phone tree)" "$w"
printf '%-40s %8.2f\n' "ratio Wine / Linux" "$(echo "$w / $l" | bc -l)"
