#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Speed and memory of Trimagor side by side with what a user would otherwise run.
#   bash bench/run.sh [ROUNDS]        (default 5 rounds; BENCH_DIR=... to choose where)
# Trees are generated once (deterministic), the cache is warmed, then each measure runs
# ROUNDS times in the same session; the table gives medians and ratios. The window's peak
# memory over a million files is measured apart, by bench/memory.sh (8 GB of disk).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
bash tools/build.sh >/dev/null
if ! command -v exiftool >/dev/null; then
  sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq libimage-exiftool-perl >/dev/null || true
fi
bin=$PWD/build/bench
work=${BENCH_DIR:-/var/tmp/trimagor-bench}
mkdir -p "$work"
for tree in phone camera library photos; do
  [ -d "$work/$tree" ] || "$bin/make_tree" "$tree" "$work/$tree" >/dev/null
  find "$work/$tree" -type f -exec cat {} + >/dev/null  # warm the cache
done

now() { echo "$EPOCHREALTIME"; }
since() { echo "$(now) - $1" | bc; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
fresh() { rm -rf "$work/out"; sync; }

# The window's own time, from the click on "Traiter" to the end of the run (the driver
# measures it in-process, so the program's start-up is not counted).
window_seconds() {
  QT_QPA_PLATFORM=offscreen "$bin/window_run" "$1" "$work/out" 2>/dev/null | tee "${2:-/dev/null}" |
    sed -n 's/.* in \([0-9]*\) ms$/\1/p' | awk '{printf "%.3f", $1 / 1000}'
}

declare -A t
add() { t[$1]+="$2 "; }
med() { tr ' ' '\n' <<<"${t[$1]}" | grep . | median; }

for ((r = 1; r <= rounds; r++)); do
  echo "round $r/$rounds" >&2
  for tree in phone camera; do
    fresh; s=$(now); cp -a "$work/$tree" "$work/out"; m=$(now); sync
    add "cp_$tree" "$(since "$s")"; add "cpnosync_$tree" "$(echo "$m - $s" | bc)"
    fresh; s=$(now); "$bin/sort_tree" --no-flush "$work/$tree" "$work/out" >/dev/null
    add "enginenoflush_$tree" "$(since "$s")"
    fresh; s=$(now); "$bin/sort_tree" "$work/$tree" "$work/out" >/dev/null; add "engine_$tree" "$(since "$s")"
    if [ "$tree" = phone ]; then
      fresh; s=$(now); "$bin/sort_tree" --verify "$work/$tree" "$work/out" >/dev/null
      add verify_phone "$(since "$s")"
    fi
    if [ "$tree" = phone ]; then
      s=$(now); "$bin/sort_tree" "$work/$tree" "$work/out" >/dev/null; add engine_rerun "$(since "$s")"
      fresh; s=$(now); "$bin/sort_tree" --capture-dates "$work/$tree" "$work/out" >/dev/null
      add dates_phone "$(since "$s")"
    fi
    if [ -x "$bin/window_run" ]; then
      fresh; add "window_$tree" "$(window_seconds "$work/$tree")"
    fi
  done
  # Photos of real size with the EXIF block of a phone and today's file time.
  fresh; s=$(now); cp -a "$work/photos" "$work/out"; sync; add cp_photos "$(since "$s")"
  fresh; s=$(now); "$bin/sort_tree" "$work/photos" "$work/out" >/dev/null; add engine_photos "$(since "$s")"
  fresh; s=$(now); "$bin/sort_tree" --verify "$work/photos" "$work/out" >/dev/null; add verify_photos "$(since "$s")"
  fresh; s=$(now); "$bin/sort_tree" --capture-dates "$work/photos" "$work/out" >/dev/null
  add dates_photos "$(since "$s")"
  # A destination that holds the whole library, sorted under another suffix: with the
  # option, a second run finds every file there and copies none.
  fresh; s=$(now); cp -a "$work/library" "$work/out"; sync; add cp_library "$(since "$s")"
  fresh; "$bin/sort_tree" --suffix "avant" "$work/library" "$work/out" >/dev/null
  s=$(now); "$bin/sort_tree" --skip-sorted "$work/library" "$work/out" >"$work/skip_sorted.txt"
  add skip_sorted "$(since "$s")"
  s=$(now); find "$work/library" | wc -l >/dev/null; add find_library "$(since "$s")"
  s=$(now); "$bin/sort_tree" --census "$work/library" >/dev/null; add census_library "$(since "$s")"
  fresh; s=$(now); "$bin/sort_tree" "$work/library" "$work/out" >/dev/null; add engine_library "$(since "$s")"
  if [ -x "$bin/window_run" ]; then
    fresh; add window_library "$(window_seconds "$work/library" "$work/window_library.txt")"
  fi
done
fresh

ratio() { echo "scale=2; $1 / $2" | bc; }
row() { printf '%-44s %9s s %9s s %7s\n' "$1" "$2" "$3" "$(ratio "$2" "$3")"; }
echo
echo "Machine: $(nproc) cores, $(free -g | awk '/Mem/ {print $2}') GiB, $(df -T "$work" | awk 'NR==2 {print $2}') at $work; $rounds rounds, medians"
printf '%-44s %11s %11s %7s\n' measure ours peer ratio
row "engine vs cp -a + sync, phone"       "$(med engine_phone)"  "$(med cp_phone)"
row "engine vs cp -a + sync, camera"      "$(med engine_camera)" "$(med cp_camera)"
row "  the same without the final flush, phone" "$(med enginenoflush_phone)" "$(med cpnosync_phone)"
row "  the same without the final flush, camera" "$(med enginenoflush_camera)" "$(med cpnosync_camera)"
row "rerun over complete dest vs cp -a"   "$(med engine_rerun)"  "$(med cp_phone)"
row "capture dates vs cp -a + sync, phone" "$(med dates_phone)"  "$(med cp_phone)"
row "capture dates vs cp -a + sync, photos" "$(med dates_photos)" "$(med cp_photos)"
row "  the plain engine, photos"           "$(med engine_photos)" "$(med cp_photos)"
row "verified vs plain engine, phone"     "$(med verify_phone)"  "$(med engine_phone)"
row "verified vs cp -a + sync, phone"     "$(med verify_phone)"  "$(med cp_phone)"
row "verified vs plain engine, photos"    "$(med verify_photos)" "$(med engine_photos)"
row "verified vs cp -a + sync, photos"    "$(med verify_photos)" "$(med cp_photos)"
row "census vs find | wc -l, library"     "$(med census_library)" "$(med find_library)"
row "skip sorted, library sorted elsewhere vs cp -a + sync" "$(med skip_sorted)" "$(med cp_library)"
sed -n 's/.*already there.*, \(peak .*\)/  that run: \1/p' "$work/skip_sorted.txt"
# What a start costs, with nothing to sort: the libraries the program loads, and the
# processor time of one start (perf's task clock over 50 starts, else a shell loop that
# also counts its own forks).
startup() {
  local libraries cpu
  libraries=$(ldd "$1" | grep -c '=>')
  if perf stat -e task-clock true >/dev/null 2>&1; then
    cpu=$(QT_QPA_PLATFORM=offscreen perf stat -e task-clock -r 50 "$1" --version 2>&1 >/dev/null |
      awk '/task-clock/ {printf "%.1f", $1}')
  else
    cpu=$({ TIMEFORMAT='%U %S'; time (for i in $(seq 100); do QT_QPA_PLATFORM=offscreen "$1" --version >/dev/null 2>&1; done); } 2>&1 | awk '{printf "%.1f", ($1 + $2) * 10}')
  fi
  printf '%-44s %6s libraries, %5s ms of processor time per start\n' "start-up, $(basename "$1") --version" "$libraries" "$cpu"
}
startup "$PWD/build/cli/trimagor-cli"
[ -x "$PWD/build/Trimagor" ] && startup "$PWD/build/Trimagor"
if [ -x "$bin/window_run" ]; then
  row "window vs engine, phone"           "$(med window_phone)"   "$(med engine_phone)"
  row "window vs engine, library"         "$(med window_library)" "$(med engine_library)"
  grep -h "peak" "$work/window_library.txt" || true
  echo
  # Paired round by round, and the stop latency.
  bash bench/window.sh "$bin" "$work/phone" "$work/out" "$(( rounds < 10 ? 10 : rounds ))"
fi
if command -v exiftool >/dev/null && [ "${EXIFTOOL:-1}" = 1 ]; then
  fresh; s=$(now)
  exiftool -q -P -o . '-Directory<FileModifyDate' -d "$work/out/%Y-%m-01 tel= oppo" -r "$work/phone" || true
  sync; e=$(since "$s")
  row "ExifTool vs engine, phone (1 round)" "$e" "$(med engine_phone)"
  # ExifTool's date chain: the last assignment that finds its tag wins.
  for tree in phone photos; do
    fresh; s=$(now)
    exiftool -q -P -o . '-Directory<FileModifyDate' '-Directory<CreateDate' \
      '-Directory<DateTimeOriginal' -d "$work/out/%Y-%m-01 tel= oppo" -r "$work/$tree" || true
    sync; e=$(since "$s")
    row "ExifTool date chain vs capture dates, $tree (1 round)" "$e" "$(med dates_$tree)"
  done
  fresh
fi
