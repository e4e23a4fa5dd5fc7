#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds, once, the libraries that read capture dates in the Windows programs, from
# Debian's own source packages, into ${XDG_CACHE_HOME:-~/.cache}/trimagor/readers-mingw:
# Exiv2 for photos (with its BMFF formats; expat for XMP and zlib for PNG, which it needs
# for those) and FFmpeg for videos, with nothing but the QuickTime/MP4 demuxer. All are
# static libraries: the programs carry them and need no extra DLL.
# Reused while the source versions and the recipe below stay the same; a build that was
# stopped goes on with the library it had reached.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/windows/debian-source.sh

cache=${XDG_CACHE_HOME:-$HOME/.cache}/trimagor
prefix=$cache/readers-mingw
work=$cache/readers-mingw-work
jobs=${TRIMAGOR_JOBS:-$(nproc)}
host=x86_64-w64-mingw32
mkdir -p "$cache"

# The versions Debian would install now: the Linux build reads with the same ones.
mapfile -t sources < <(debian_source_of zlib1g-dev libexpat1-dev libexiv2-dev libavformat-dev)
[ ${#sources[@]} -eq 4 ] || { echo "build-readers.sh: apt knows not all four libraries" >&2; exit 1; }

cmake_common=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_TOOLCHAIN_FILE="$cache/readers-toolchain.cmake"
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
  -DCMAKE_INSTALL_PREFIX="$prefix"
)
# XMP packets have no DTD: without DTD support (Debian's patch does not build with it
# through CMake) a photo's XMP cannot declare entities either.
expat_options=(
  -DEXPAT_DTD=OFF -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF
  -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_FUZZERS=OFF
  -DEXPAT_BUILD_PKGCONFIG=ON
)
# What the date reader calls: EXIF and XMP of every image format, BMFF (HEIC, AVIF, CR3)
# included. No network, no video parser of its own, no translations, no programs.
exiv2_options=(
  -DEXIV2_ENABLE_XMP=ON -DEXIV2_ENABLE_EXTERNAL_XMP=OFF -DEXIV2_ENABLE_PNG=ON
  -DEXIV2_ENABLE_BMFF=ON -DEXIV2_ENABLE_NLS=OFF -DEXIV2_ENABLE_VIDEO=OFF
  -DEXIV2_ENABLE_WEBREADY=OFF -DEXIV2_ENABLE_CURL=OFF -DEXIV2_ENABLE_SSH=OFF
  -DEXIV2_ENABLE_WIN_UNICODE=OFF -DEXIV2_ENABLE_PRINTUCS2=OFF -DEXIV2_ENABLE_LENSDATA=OFF
  -DEXIV2_BUILD_SAMPLES=OFF -DEXIV2_BUILD_EXIV2_COMMAND=OFF -DEXIV2_BUILD_UNIT_TESTS=OFF
  -DEXIV2_BUILD_DOC=OFF -DEXIV2_TEAM_WARNINGS_AS_ERRORS=OFF
  # expat is linked statically: its header must not ask for a DLL.
  -DCMAKE_C_FLAGS=-DXML_STATIC -DCMAKE_CXX_FLAGS=-DXML_STATIC
)
# The creation date of a QuickTime or MP4 file is in its header: the mov demuxer reads
# it through the program's own file access. Nothing else is built, and nothing found on
# the build machine (zlib, iconv, the Windows media APIs) is picked up on its own.
ffmpeg_options=(
  --enable-cross-compile --target-os=mingw32 --arch=x86_64 --cross-prefix=$host-
  --cc=$host-gcc-posix --pkg-config=pkg-config
  --enable-static --disable-shared --disable-autodetect --disable-x86asm
  --disable-programs --disable-doc --disable-debug --disable-network
  --disable-avdevice --disable-swresample --disable-swscale --disable-postproc
  --disable-avfilter --disable-everything --enable-demuxer=mov --enable-protocol=file
)
# The key holds what changes the libraries: the versions, the options, the toolchain
# file's contents and the cross compiler's own version, never a path of the clone: every
# clone on the machine shares one build, and two clones building at once wait for each
# other instead of wiping each other's.
recipe=$(
  echo "${sources[*]}"
  echo "${cmake_common[*]} ${expat_options[*]} ${exiv2_options[*]} ${ffmpeg_options[*]}"
  sed '/SPDX-License-Identifier/d' tools/windows/mingw-toolchain.cmake
  $host-gcc-posix --version | head -n 1
)
recipe=$(sha256sum <<<"$recipe" | cut -d' ' -f1)

# Each step writes to its own log and leaves a mark in the work folder when done; a run
# that finds the same recipe there skips the marked steps. A step that fails shows the
# end of its log.
log=
trap 'status=$?; [ $status -eq 0 ] || [ -z "$log" ] || { tail -n 30 "$log"; echo "== failed: see $log"; } >&2' EXIT
step() {
  local name=$1
  shift
  [ -f "$work/$name.done" ] && return
  log=$work/$name.log
  "$@" >"$log" 2>&1
  log=
  touch "$work/$name.done"
}

fetch() {
  local wanted got
  rm -rf "$work/src"
  mkdir -p "$work/src"
  : >"$work/versions"
  debian_source_options "$work/apt"
  for wanted in "${sources[@]}"; do
    got=$(fetch_newest_debian_source "$work/apt" "$work/src" "$wanted")
    [ "$got" = "${wanted#*=}" ] ||
      echo "${wanted%%=*}: ${wanted#*=} is not served here, building $got instead" >&2
    echo "${wanted%%=*} $got" >>"$work/versions"
  done
}

source_dir() { echo "$work"/src/"$1"-*/; }

# Debian's zlib source has no Windows makefile: its own configure knows mingw by the
# host name.
build_zlib() {
  local src
  src=$(source_dir zlib)
  (cd "$src" && CHOST=$host CC=$host-gcc-posix AR=$host-ar RANLIB=$host-ranlib \
     ./configure --static --prefix="$prefix")
  make -C "$src" -j"$jobs" libz.a
  make -C "$src" install
}

# cmake_build NAME SOURCE_SUBFOLDER OPTIONS...
cmake_build() {
  local name=$1 src
  src=$(source_dir "$name")$2
  shift 2
  [ -f "$work/build-$name/build.ninja" ] ||
    cmake -S "$src" -B "$work/build-$name" -Wno-dev "${cmake_common[@]}" "$@"
  cmake --build "$work/build-$name" --parallel "$jobs"
  cmake --install "$work/build-$name"
}

build_ffmpeg() {
  local src build=$work/build-ffmpeg
  src=$(source_dir ffmpeg)
  mkdir -p "$build"
  # Marked once done: a configure that was stopped may have left half its files.
  if [ ! -f "$work/ffmpeg.configured" ]; then
    (cd "$build" && "$src/configure" --prefix="$prefix" "${ffmpeg_options[@]}")
    touch "$work/ffmpeg.configured"
  fi
  make -C "$build" -j"$jobs"
  make -C "$build" install
}

exec 9>"$cache/readers-mingw.lock"
flock 9
# The builds below name the toolchain file in the cache, so that a build stopped in one
# clone can go on from another after the first is gone.
cp tools/windows/mingw-toolchain.cmake "$cache/readers-toolchain.cmake"
[ "$(cat "$prefix/.recipe" 2>/dev/null)" = "$recipe" ] && exit 0
started=$SECONDS
if [ "$(cat "$work/.recipe" 2>/dev/null)" != "$recipe" ]; then
  rm -rf "$work" "$prefix"
  mkdir -p "$work" "$prefix"
  echo "$recipe" >"$work/.recipe"
  echo "== readers for Windows (${sources[*]}): one-time build into $prefix"
else
  echo "== readers for Windows: going on with the build in $work"
fi
step fetch fetch
step zlib build_zlib
step expat cmake_build expat expat "${expat_options[@]}"
step exiv2 cmake_build exiv2 "" "${exiv2_options[@]}"
step ffmpeg build_ffmpeg
grep -h 'not served' "$work/fetch.log" || true
cp "$work/versions" "$prefix/versions"
echo "$recipe" >"$prefix/.recipe"
rm -rf "$work"
echo "== readers for Windows built in $((SECONDS - started)) s"
