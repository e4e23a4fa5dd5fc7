#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Trimagor and starts its window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
exec ./build/Trimagor
