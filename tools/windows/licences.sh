#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# licences.sh STAGE
# Writes STAGE/licences/: the program's licence and the licence of each library the
# Windows programs carry (Qt's DLLs; Exiv2, FFmpeg, zlib and expat linked in; the
# mingw-w64 run-time libraries), with CR LF line ends for Notepad. The texts are
# Debian's copyright files of the packages whose sources the Windows build compiles,
# and the common licence texts that those files refer to.
set -euo pipefail
stage=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$stage/licences
rm -rf "$out"
mkdir -p "$out"

# name in licences\ = Debian package whose copyright file describes it
libraries=(
  "Qt=qt6-base-dev"
  "Exiv2=libexiv2-dev"
  "FFmpeg=libavformat-dev"
  "zlib=zlib1g"
  "expat=libexpat1"
  "xxHash=libxxhash-dev"
  "libstdc++-libgcc=gcc-mingw-w64-base"
  "winpthreads=mingw-w64-common"
)
# The licences those files name but do not hold in full.
common=(GPL-2 GPL-3 LGPL-2 LGPL-2.1 LGPL-3)

windows_text() { sed 's/\r*$/\r/' "$1" >"$2"; }

windows_text "$root/LICENSE" "$out/Trimagor.txt"
for entry in "${libraries[@]}"; do
  name=${entry%%=*} package=${entry#*=}
  copyright=/usr/share/doc/$package/copyright
  [ -f "$copyright" ] || { echo "licences.sh: $copyright is missing" >&2; exit 1; }
  windows_text "$copyright" "$out/$name.txt"
done
for licence in "${common[@]}"; do
  windows_text "/usr/share/common-licenses/$licence" "$out/$licence.txt"
done
{
  echo "Licences de Trimagor et des bibliothèques qu'il contient"
  echo
  echo "Trimagor.txt          Trimagor : GPL-3.0 ou ultérieure"
  echo "Qt.txt                Qt 6 (Qt6Core, Qt6Gui, Qt6Widgets, modules) : LGPL-3"
  echo "Exiv2.txt             Exiv2, lecture des dates de prise de vue des photos : GPL-2 ou ultérieure"
  echo "FFmpeg.txt            FFmpeg (libavformat), dates des vidéos : LGPL-2.1 ou ultérieure"
  echo "zlib.txt              zlib : licence zlib"
  echo "expat.txt             expat : licence MIT"
  echo "xxHash.txt            xxHash, sommes de contrôle des copies vérifiées : licence BSD-2"
  echo "libstdc++-libgcc.txt  libstdc++ et libgcc de GCC : GPL-3 avec l'exception des bibliothèques d'exécution"
  echo "winpthreads.txt       winpthreads de mingw-w64 : licence MIT et BSD"
  echo "GPL-*.txt, LGPL-*.txt les textes complets des licences que ces fichiers citent"
  echo
  echo "Les textes viennent des fichiers copyright de Debian pour les paquets dont les"
  echo "sources ont servi à construire cette version pour Windows."
} >"$out/LISEZMOI.txt.tmp"
windows_text "$out/LISEZMOI.txt.tmp" "$out/LISEZMOI.txt"
rm "$out/LISEZMOI.txt.tmp"
