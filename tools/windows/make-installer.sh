#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# make-installer.sh STAGE VERSION ICON OUTFILE
# Makes the installer of the programs staged in STAGE (the folder the zip holds) with
# NSIS (packaging/windows/installer.nsi). The uninstaller removes exactly the files
# installed: both lists are written here from the staged tree.
set -euo pipefail
stage=$(cd "$1" && pwd)
# makensis reads names from the folder of its script.
version=$2 icon=$(realpath "$3") outfile=$(realpath "$4")
root=$(cd "$(dirname "$0")/../.." && pwd)
files=$(mktemp --suffix=.nsh)
trap 'rm -f "$files"' EXIT

# NSIS wants "\" in the installed paths.
windows() { tr / '\\' <<<"$1"; }
{
  echo '!ifdef INSTALL'
  (cd "$stage" && find . -type d | sort) | while read -r folder; do
    echo "SetOutPath \"\$INSTDIR$(windows "${folder#.}")\""
    (cd "$stage" && find "$folder" -maxdepth 1 -type f | sort) | while read -r file; do
      echo "File \"$stage/${file#./}\""
    done
  done
  echo 'SetOutPath "$INSTDIR"'
  echo '!else'
  (cd "$stage" && find . -type f | sort) | while read -r file; do
    echo "Delete \"\$INSTDIR$(windows "${file#.}")\""
  done
  # Deepest folders first, each only once empty.
  (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r folder; do
    echo "RMDir \"\$INSTDIR$(windows "${folder#.}")\""
  done
  echo '!endif'
} >"$files"
# Windows wants four numbers in a version resource.
version4=$(cut -d. -f1-4 <<<"$version.0.0.0")
# The licence page shows the program's licence as staged, with Windows line ends.
makensis -V2 -DVERSION="$version" -DVERSION4="$version4" -DICON="$icon" -DFILES="$files" -DOUTFILE="$outfile" \
  -DLICENCE="$stage/licences/Trimagor.txt" \
  "$root/packaging/windows/installer.nsi"
