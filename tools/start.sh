#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the two programs and the helper that reads capture dates for them, and only
# them, then starts the window.
# It installs what building and running need, not what the tests need. The build goes
# into build/, the folder the test command uses too: a first configuration here leaves
# the tests and benchmarks out; the test command then switches them on and reuses every
# object built here, and once it has, this command only checks that the programs are up
# to date.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh run
[ -f build/build.ninja ] ||
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTRIMAGOR_TESTS=OFF -DTRIMAGOR_BENCH=OFF
cmake --build build --parallel "$(nproc)" --target Trimagor trimagor-cli trimagor-dates
exec ./build/Trimagor "$@"
