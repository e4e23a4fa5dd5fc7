#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages for the purposes named on the command line:
#   deps.sh run [test] [package] [windows]
# Quick when everything is already there: apt-get runs only for missing packages.
set -euo pipefail

# Building and running Trimagor and trimagor-cli. The window asks for Arial and
# MS Sans Serif: Liberation Sans and FreeSans are their metric twins; Qt's own dialogs
# speak French with qt6-translations-l10n. Exiv2 and libavformat read the capture
# dates, in a helper program that libseccomp locks down. libxxhash-dev's header hashes
# the copies of a verified run (compiled in, for Windows too). gettext's msgfmt compiles
# the catalogues of the texts into the programs (its xgettext and msgcmp check them).
run=(
  g++ cmake ninja-build pkg-config gettext
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n
  fonts-liberation fonts-freefont-ttf
  libexiv2-dev libavformat-dev libseccomp-dev libxxhash-dev
)

# What the tests add: their frameworks; an X server, a window manager and a way to type
# into the window; clang for the fuzz targets; the tools that check the Debian package,
# its manual pages and its completion; FUSE drivers and formatters for the exFAT and
# FAT images; packaged sample photos; xxhsum, which checks a verified run's checksum list;
# Universal Ctags, which tools/shape.sh reads the code with.
test=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox xdotool x11-utils
  clang libclang-rt-14-dev
  dpkg-dev lintian desktop-file-utils appstream bash-completion man-db
  exfat-fuse exfatprogs fusefat dosfstools
  forensics-samples-files rawtran-doc xxhash universal-ctags
)

# What making the Debian package adds: dpkg-shlibdeps, which names the libraries the
# programs link in the package's dependencies.
package=(dpkg-dev)

# What the Windows build adds: the cross compiler; what fetches, unpacks and patches
# Debian's sources of Qt and of the metadata readers; GoogleTest's source for the tests;
# Wine to run them; what draws the icon; zip for the archive (unzip lists it in a test),
# NSIS for the installer, and Qt's French translation that both carry.
windows=(
  g++-mingw-w64-x86-64-posix
  dpkg-dev patch xz-utils
  googletest wine wine64
  librsvg2-bin icoutils zip unzip nsis qt6-translations-l10n
)

[ $# -gt 0 ] || { echo "usage: deps.sh run [test] [package] [windows]" >&2; exit 2; }
packages=()
for purpose in "$@"; do
  case $purpose in
    run) packages+=("${run[@]}") ;;
    test) packages+=("${test[@]}") ;;
    package) packages+=("${package[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    *) echo "deps.sh: unknown purpose '$purpose' (run, test, package, windows)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
# A package that two purposes share is asked for once.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
