#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window against the bare engine on one tree, paired: each round runs both in turn
# into a fresh destination and gives the ratio of that round; then the stop latency.
#   bash bench/window.sh BIN_DIR TREE OUT [ROUNDS]
# The window's time runs from the click on "Traiter" to the run's end (measured inside
# the process: the program's start-up is not counted); the engine's is its own run.
set -euo pipefail
bin=$1 tree=$2 out=$3 rounds=${4:-10}
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
fresh() { rm -rf "$out"; sync; }
engine() { "$bin/sort_tree" "$tree" "$out" | sed -n 's/.* in \([0-9.]*\) s,.*/\1/p'; }
window() {
  QT_QPA_PLATFORM=offscreen "$bin/window_run" "$tree" "$out" 2>/dev/null |
    sed -n 's/.* in \([0-9]*\) ms$/\1/p' | awk '{printf "%.3f", $1 / 1000}'
}
ratios=() windows=() engines=()
for ((r = 1; r <= rounds; r++)); do
  # Which goes first alternates, so that neither always finds the other's leftovers.
  if ((r % 2)); then
    fresh; e=$(engine); fresh; w=$(window)
  else
    fresh; w=$(window); fresh; e=$(engine)
  fi
  windows+=("$w") engines+=("$e") ratios+=("$(echo "scale=4; $w / $e" | bc)")
done
fresh
list() { printf '%s\n' "$@" | median; }
printf 'window vs engine, %s, %d rounds paired: window %s s, engine %s s, ratio of each round: median %.2f (min %.2f, max %.2f)\n' \
  "$(basename "$tree")" "$rounds" "$(list "${windows[@]}")" "$(list "${engines[@]}")" \
  "$(list "${ratios[@]}")" "$(printf '%s\n' "${ratios[@]}" | sort -g | head -1)" \
  "$(printf '%s\n' "${ratios[@]}" | sort -g | tail -1)"
echo "Stop latency in the window, 20 stops by Esc during a run of $(basename "$tree"):"
fresh; QT_QPA_PLATFORM=offscreen "$bin/window_run" --stop-latency 20 "$tree" "$out" 2>/dev/null
fresh
