#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What tools/start.sh builds is enough to read capture dates: its targets carry the date
# helper, and the command line, started from where the build leaves it, finds the helper
# and reads a photo's capture date.
#   start_test.sh SOURCE_DIR BUILD_DIR SCRATCH
set -euo pipefail
source_dir=$1 build=$2 scratch=$3

targets=$(sed -n 's/^cmake --build build .*--target \(.*\)$/\1/p' "$source_dir/tools/start.sh")
[ -n "$targets" ] || { echo "no build command found in tools/start.sh"; exit 1; }
# shellcheck disable=SC2086
built=$( { printf '%s\n' $targets; ninja -C "$build" -t inputs $targets; } | sort -u)
grep -qx 'trimagor-dates' <<<"$built" ||
  { echo "tools/start.sh builds $targets, without trimagor-dates"; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch/src" "$scratch/dst"
cp "$source_dir/tests/data/exif/test1.jpg" "$scratch/src/"
touch "$scratch/src/test1.jpg"  # today's file time: only the capture date says February 2013
"$build/cli/trimagor-cli" -q --date-source metadata "$scratch/src" "$scratch/dst" >/dev/null
[ -f "$scratch/dst/2013-02-01 tel= oppo/test1.jpg" ] ||
  { echo "the photo was not sorted by its capture date:"; find "$scratch/dst"; exit 1; }
rm -rf "$scratch"
echo "ok: $targets"
