#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from what it holds, and nothing else: the two programs, the
# date helper, the manual pages, the completion and the desktop files, without the tests
# and their packages. The build goes into build-package/, apart from build/, and the
# package into build-package/trimagor_<version>-<release>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh run package
[ -f build-package/build.ninja ] ||
  cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTRIMAGOR_TESTS=OFF -DTRIMAGOR_BENCH=OFF
cmake --build build-package --parallel "$(nproc)"
(cd build-package && cpack -G DEB)
