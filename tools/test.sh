#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Trimagor and runs every test: the plain build, the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, the suite but the window's under
# ThreadSanitizer, a short run of each fuzz target, then
# the Windows build's tests under Wine (the first run builds Qt for Windows, see
# tools/build-windows.sh). Window tests run on Qt's offscreen platform, so no display is
# needed.
set -euo pipefail
cd "$(dirname "$0")/.."
# Every package first, in one transaction: the builds below then find theirs there.
bash tools/deps.sh run test windows
bash tools/build.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
started=$SECONDS
took() { echo "== $1 took $((SECONDS - started)) s"; started=$SECONDS; }

echo "== tests"
ctest --test-dir build --output-on-failure --timeout 600 -j "$jobs"

took "the Linux build and its tests"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
[ -f build-asan/build.ninja ] ||
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRIMAGOR_SANITIZE=ON \
    -DTRIMAGOR_BENCH=OFF >/dev/null
cmake --build build-asan --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --timeout 900 -j "$jobs"

took "the sanitizer build and its tests"

echo "== tests under ThreadSanitizer"
# The window's tests are left out: Qt itself would have to be built with it.
[ -f build-tsan/build.ninja ] ||
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRIMAGOR_TSAN=ON \
    -DTRIMAGOR_WINDOW=OFF -DTRIMAGOR_BENCH=OFF >/dev/null
cmake --build build-tsan --parallel "$jobs"
# Its shadow memory sits at fixed addresses, which a kernel that scatters mappings over
# more bits than it expects may have taken: the tests then run without the scattering.
tsan_run=()
if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0)" -gt 28 ]; then
  tsan_run=(setarch "$(uname -m)" -R)
fi
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  "${tsan_run[@]}" ctest --test-dir build-tsan --output-on-failure --timeout 900 -j "$jobs"
took "the ThreadSanitizer build and its tests"

echo "== fuzz targets, briefly"
[ -f build-fuzz/build.ninja ] ||
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTRIMAGOR_WINDOW=OFF -DTRIMAGOR_TESTS=OFF -DTRIMAGOR_BENCH=OFF -DTRIMAGOR_FUZZ=ON >/dev/null
cmake --build build-fuzz --parallel "$jobs"
ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
took "the fuzz targets"

echo "== the Windows build, its tests under Wine"
bash tools/build-windows.sh
took "the Windows build (Qt for Windows included when it is not in the cache yet)"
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
ctest --test-dir build-windows --output-on-failure --timeout 600 -j "$jobs"
took "the Windows tests under Wine"

echo "== the Windows installer under Wine"
bash tests/windows/installer-test.sh build-windows/trimagor-*-setup.exe build/cli/trimagor-cli
took "the Windows installer test"
