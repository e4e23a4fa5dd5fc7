#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two commands timed in turn, round by round, each into a fresh destination: the ratio
# of each round, then their median and range. Pairing keeps the ratio meaningful when
# the machine's speed drifts (other work, the disk's own state).
#   bash bench/paired.sh ROUNDS 'COMMAND_A' 'COMMAND_B'
# Before each run, OUTS (default "$BENCH_DIR/out $BENCH_DIR/out2") are removed and the
# disks synced, untimed, as bench/run.sh does; one untimed pair warms up first. E.g.
#   w=/var/tmp/trimagor-bench
#   bash bench/paired.sh 11 "build/bench/sort_tree --capture-dates $w/phone $w/out" \
#     "cp -a $w/phone $w/out2 && sync"
set -euo pipefail
rounds=$1 a=$2 b=$3
work=${BENCH_DIR:-/var/tmp/trimagor-bench}
read -r -a outs <<<"${OUTS:-$work/out $work/out2}"
fresh() { rm -rf "${outs[@]}"; sync; }
timed() { fresh; local s=$EPOCHREALTIME; bash -c "$1" >/dev/null 2>&1; echo "$EPOCHREALTIME - $s" | bc; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
timed "$a" >/dev/null; timed "$b" >/dev/null
as=() bs=() ratios=()
for ((r = 1; r <= rounds; r++)); do
  ta=$(timed "$a") tb=$(timed "$b")
  as+=("$ta") bs+=("$tb") ratios+=("$(echo "scale=4; $ta / $tb" | bc)")
done
fresh
list() { printf '%s\n' "$@"; }
printf 'A %.3f s, B %.3f s (medians); A/B of each round: median %.2f (min %.2f, max %.2f), %d rounds\n' \
  "$(list "${as[@]}" | median)" "$(list "${bs[@]}" | median)" "$(list "${ratios[@]}" | median)" \
  "$(list "${ratios[@]}" | sort -g | head -1)" "$(list "${ratios[@]}" | sort -g | tail -1)" "$rounds"
