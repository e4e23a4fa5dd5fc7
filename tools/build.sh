#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds everything into build/, tests and benchmarks included
# (incremental after the first time).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh run test
# tools/start.sh may have configured the folder without them.
if [ ! -f build/build.ninja ] || ! grep -qx 'TRIMAGOR_TESTS:BOOL=ON' build/CMakeCache.txt ||
  ! grep -qx 'TRIMAGOR_BENCH:BOOL=ON' build/CMakeCache.txt; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTRIMAGOR_TESTS=ON -DTRIMAGOR_BENCH=ON
fi
cmake --build build --parallel "$(nproc)"
