#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# installer-test.sh SETUP.EXE LINUX_TRIMAGOR_CLI
# The Windows installer as a user runs it, under Wine, in a Wine prefix of its own where
# nothing but the installed folder provides DLLs: installed silently into a temporary
# folder, both installed programs started, the real sample photos and videos sorted by
# their capture dates with the installed trimagor-cli.exe and with the Linux build, month
# for month the same, then the silent uninstall, which must leave no program file and
# keep the user's settings and run log. The installer speaks the user's language: French
# for a French user, then English for an English one, its Start-menu entry's comment
# showing which.
set -euo pipefail
setup=$(realpath "$1")
linux_cli=$(realpath "$2")
export WINEPREFIX=$(dirname "$setup")/wineprefix-installer WINEDEBUG=-all LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"
unset WINEPATH
scratch=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$scratch"' EXIT
fail() { echo "installer-test: $*" >&2; exit 1; }
windows() { echo "Z:$(tr / '\\' <<<"$1")"; }
[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i >/dev/null 2>&1; winecfg -v win10 >/dev/null 2>&1; }

# Whether FILE holds TEXT in UTF-16, as Windows writes resources and shortcuts.
utf16_in() {
  LC_ALL=C grep -qaP "$(printf '%s' "$2" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 |
    tr -d '\n' | sed 's/ /\\x/g')" "$1"
}
# Both languages' version texts are in the installer's resources.
for text in "Installation de Trimagor" "Trimagor setup"; do
  utf16_in "$setup" "$text" || fail "the installer's version lacks '$text'"
done
expect_comment() {
  local shortcut
  shortcut=$(find "$WINEPREFIX/drive_c/users" -path '*Start Menu/Programs/Trimagor.lnk')
  [ -n "$shortcut" ] || fail "no Start-menu entry"
  utf16_in "$shortcut" "$1" ||
    fail "the Start-menu entry's comment is not '$1': $(strings -el "$shortcut" | paste -sd' ')"
}
target=$scratch/Programmes/Trimagor
# Wine takes the user's interface language from the locale variables.
LC_ALL=fr_FR.UTF-8 wine "$setup" /S "/D=$(windows "$target")" || fail "the installer failed ($?)"
for file in Trimagor.exe trimagor-cli.exe uninstall.exe translations/qtbase_fr.qm platforms/qwindows.dll; do
  [ -f "$target/$file" ] || fail "$file is not installed"
done
# What Explorer says a program is, in both languages.
for text in "Trie les photos et vidéos dans des dossiers mensuels" "Sorts photos and videos into month folders"; do
  utf16_in "$target/Trimagor.exe" "$text" || fail "Trimagor.exe's version lacks '$text'"
done
# The program's licence and each bundled library's, in the installed folder and in the
# zip, the same files; the program's is the GPL itself.
licences="GPL-2.txt GPL-3.txt LGPL-2.1.txt LGPL-2.txt LGPL-3.txt LISEZMOI.txt Exiv2.txt FFmpeg.txt Qt.txt Trimagor.txt expat.txt libstdc++-libgcc.txt winpthreads.txt xxHash.txt zlib.txt"
installed=$(cd "$target/licences" && ls | LC_ALL=C sort | tr '\n' ' ')
[ "$installed" = "$(tr ' ' '\n' <<<"$licences" | LC_ALL=C sort | tr '\n' ' ')" ] ||
  fail "licences installed: $installed"
zip=$(dirname "$setup")/trimagor-windows.zip
zipped=$(unzip -Z1 "$zip" 'trimagor-windows/licences/*' | grep -v '/$' | sed 's|.*/||' | LC_ALL=C sort | tr '\n' ' ')
[ "$zipped" = "$installed" ] || fail "licences in the zip: $zipped"
grep -q "GNU GENERAL PUBLIC LICENSE" "$target/licences/Trimagor.txt" || fail "Trimagor.txt is not the GPL"
grep -q "RUNTIME LIBRARY EXCEPTION" "$target/licences/libstdc++-libgcc.txt" ||
  fail "the run-time exception of libstdc++ is missing"
for file in "$target"/licences/*.txt; do
  [ "$(head -c 200 "$file" | tr -cd '\r' | wc -c)" -gt 0 ] || fail "$file has no CR LF line ends"
done
echo "== licences in the installed folder and the zip: $installed"
expect_comment "Trie les photos et vidéos dans des dossiers mensuels"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Trimagor'
wine reg query "$key" /v UninstallString >/dev/null 2>&1 || fail "no entry in Apps"
echo "== installed into $target: $(find "$target" -type f | wc -l) files, Start-menu entry, entry in Apps"

version=$(wine "$target/Trimagor.exe" --version | tr -d '\r')
[ -n "$version" ] || fail "Trimagor.exe --version printed nothing"
echo "== Trimagor.exe --version: $version"
echo "== trimagor-cli.exe --version: $(wine "$target/trimagor-cli.exe" --version | tr -d '\r')"

# The samples of the metadata tests' table, with the folders they come in, copied now:
# their file times are today's, as after a download.
samples=$scratch/samples
mkdir -p "$samples"
debian=/usr/share/forensics-samples/original-files
cp -r "$debian/pic1" "$debian/pic2" "$debian/movie1" "$debian/movie2" "$samples/"
here=$(cd "$(dirname "$0")/../data" && pwd)
cp -r "$here/go4" "$here/exif" "$here/exif-parser" "$samples/"
mkdir -p "$samples/rawtran"
cp /usr/share/doc/rawtran/IMG_5952.CR2 /usr/share/doc/rawtran/IMG_5952.png "$samples/rawtran/"

status=0
"$linux_cli" --quiet --mkdir --date-source metadata "$samples" "$scratch/linux" >/dev/null || status=$?
[ $status -le 1 ] || fail "the Linux trimagor-cli refused the run ($status)"
linux_status=$status status=0
wine "$target/trimagor-cli.exe" --mkdir --date-source metadata "$(windows "$samples")" \
  "$(windows "$scratch/windows")" >"$scratch/windows.out" || status=$?
[ $status = "$linux_status" ] || fail "exit status $status on Windows, $linux_status on Linux"
(cd "$scratch/linux" && find . -type f | sort) >"$scratch/linux.list"
(cd "$scratch/windows" && find . -type f | sort) >"$scratch/windows.list"
printf '%-28s %-8s %-8s %s\n' file Linux Windows source
while read -r path; do
  name=${path##*/}
  windows_month=$(grep -F "/$name" "$scratch/windows.list" | head -1 | cut -c3-9)
  origin=$(tr -d '\r' <"$scratch/windows.out" | grep -F "\\$name  (" | head -1 | sed 's/.*  (\(.*\))$/\1/')
  printf '%-28s %-8s %-8s %s\n' "$name" "${path:2:7}" "${windows_month:--}" "$origin"
done <"$scratch/linux.list"
diff -u "$scratch/linux.list" "$scratch/windows.list" || fail "the months differ"
echo "== $(wc -l <"$scratch/linux.list") files in the same month folders on Windows and on Linux"

# What the window keeps beside an installed copy it may write to, and in the user's folder.
printf 'settings\r\n' >"$target/Trimagor.ini"
printf 'log\r\n' >"$target/Trimagor.log"
appdata=$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -path '*/AppData/Roaming' | head -1)
mkdir -p "$appdata/trimagor"
printf 'settings\r\n' >"$appdata/trimagor/Trimagor.ini"
# The uninstaller runs from a copy of itself, which it starts and leaves to finish.
uninstall() {
  wine "$1/uninstall.exe" /S || fail "the uninstaller failed"
  for _ in $(seq 60); do
    [ -e "$1/uninstall.exe" ] || break
    sleep 1
  done
  wineserver -w
}
uninstall "$target"
left=$(cd "$target" && find . -type f | sort | tr '\n' ' ')
[ "$left" = "./Trimagor.ini ./Trimagor.log " ] || fail "after uninstalling, left: $left"
[ -f "$appdata/trimagor/Trimagor.ini" ] || fail "the settings in %APPDATA% are gone"
[ -z "$(find "$WINEPREFIX/drive_c/users" -path '*Start Menu/Programs/Trimagor.lnk')" ] ||
  fail "the Start-menu entry is still there"
! wine reg query "$key" >/dev/null 2>&1 || fail "the entry in Apps is still there"
echo "== uninstalled: no program file left, the settings and the run log kept"

english=$scratch/Programs/Trimagor
LC_ALL=en_US.UTF-8 wine "$setup" /S "/D=$(windows "$english")" || fail "the English installer failed ($?)"
expect_comment "Sorts photos and videos into month folders"
uninstall "$english"
[ ! -e "$english" ] || fail "the English uninstaller left $(cd "$english" && find . | tr '\n' ' ')"
echo "== in English: the Start-menu entry's comment in English, uninstalled"
echo "== the installer test passed"
