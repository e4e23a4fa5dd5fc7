#!/usr/bin/env bash
# Builds Trimagor and starts its window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
exec ./build/Trimagor
