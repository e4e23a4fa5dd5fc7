#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How soon a run stops while a date helper works on a file: Ctrl-C to trimagor-cli and
# Esc in the window, ROUNDS of each, with both processor cores kept busy. The helper is
# the tests' faulty build, which spins on files named "hang...", as a parser in a loop
# would; the run would otherwise wait for it until its time is up (20 s).
#   bash bench/stop_helper.sh [ROUNDS]      (after a build with tests and benchmarks)
set -euo pipefail
rounds=${1:-20}
build=${BUILD:-$PWD/build}
helper=$build/tests/metadata/trimagor-dates-faulty
for program in "$build/cli/trimagor-cli" "$helper"; do
  [ -x "$program" ] || { echo "missing $program: build with -DTRIMAGOR_TESTS=ON" >&2; exit 2; }
done
work=$(mktemp -d)
busy=()
cleanup() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Each program in a folder of its own, the slow helper beside it.
mkdir -p "$work/bin" "$work/src"
cp "$build/cli/trimagor-cli" "$helper" "$work/bin/"
mv "$work/bin/$(basename "$helper")" "$work/bin/trimagor-dates"
[ -x "$build/bench/window_run" ] && cp "$build/bench/window_run" "$work/bin/"
for i in 1 2 3 4; do cp tests/data/exif/test1.jpg "$work/src/hang$i.jpg"; done

for _ in 1 2; do yes >/dev/null & busy+=($!); done

now() { date +%s%N; }
latencies=()
for _ in $(seq "$rounds"); do
  rm -rf "$work/out"; mkdir "$work/out"
  "$work/bin/trimagor-cli" -q --date-source metadata "$work/src" "$work/out" >/dev/null 2>&1 &
  pid=$!
  # Long enough for the helper to be started and at work on the first file.
  sleep "0.$(( 4 + RANDOM % 5 ))"
  sent=$(now)
  kill -INT "$pid"
  wait "$pid" || true
  latencies+=($(( ($(now) - sent) / 1000000 )))
done
sorted=$(printf '%s\n' "${latencies[@]}" | sort -n)
echo "Ctrl-C to trimagor-cli while its helper works, $rounds rounds, both cores busy:"
echo "  median $(sed -n "$(( rounds / 2 + 1 ))p" <<<"$sorted") ms, worst $(tail -1 <<<"$sorted") ms"

if [ -x "$work/bin/window_run" ]; then
  echo "Esc in the window while its helper works, both cores busy:"
  rm -rf "$work/out"; mkdir "$work/out"
  QT_QPA_PLATFORM=offscreen "$work/bin/window_run" --capture-dates --stop-latency "$rounds" \
    "$work/src" "$work/out" 2>/dev/null
fi
