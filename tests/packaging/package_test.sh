#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the .deb of a build tree and checks it the way Debian and a new user would:
#   package_test.sh BUILD_DIR WORK_DIR [CLOSE_SOON_LIBRARY]
# The library is given when the window was built; it makes the unpacked window close
# itself (see close_soon.cpp).
set -euo pipefail
build=$1
work=$2
close_soon=${3:-}
data=$(cd "$(dirname "$0")/../data" && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.txt" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.txt")"
shopt -s nullglob
packages=("$work"/*.deb)
[ ${#packages[@]} -eq 1 ] || fail "expected one .deb in $work, found ${#packages[@]}"
deb=${packages[0]}

echo "== lintian"
# Errors and warnings fail; the information tags that remain are shown for the record.
lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 ||
  fail "lintian: $(cat "$work/lintian.txt")"
grep -v 'running with root privileges' "$work/lintian.txt" || true

echo "== control fields"
fields=$(dpkg-deb -f "$deb" Package Maintainer Depends Description)
echo "$fields"
expect_field() {
  grep -q -- "$1" <<<"$fields" || fail "control fields lack $1"
}
expect_field '^Package: trimagor$'
expect_field '^Maintainer: [^<]* <[^@ ]*@[^> ]*>$'
expect_field 'libc6'
expect_field 'libstdc++6'
expect_field 'libavformat[0-9]'  # loaded by the date helper, linked by none
if [ -n "$close_soon" ]; then
  for dependency in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins qt6-translations-l10n \
    fonts-liberation fonts-freefont-ttf; do
    expect_field "$dependency"
  done
fi

echo "== files"
root=$work/root
dpkg -x "$deb" "$root"
expected=(
  usr/bin/trimagor-cli
  usr/libexec/trimagor/trimagor-dates
  usr/share/bash-completion/completions/trimagor-cli
  usr/share/doc/trimagor/changelog.Debian.gz
  usr/share/doc/trimagor/copyright
  usr/share/lintian/overrides/trimagor
  usr/share/man/en/man1/trimagor-cli.1.gz
  usr/share/man/man1/trimagor-cli.1.gz
)
if [ -n "$close_soon" ]; then
  expected+=(
    usr/bin/Trimagor
    usr/share/applications/trimagor.desktop
    usr/share/icons/hicolor/scalable/apps/trimagor.svg
    usr/share/man/en/man1/Trimagor.1.gz
    usr/share/man/man1/Trimagor.1.gz
    usr/share/metainfo/io.github.trimagor.trimagor.metainfo.xml
  )
fi
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . ! -type d | cut -c3- | sort) ||
  fail "the package's files are not the expected ones"
[ "$("$root/usr/bin/trimagor-cli" --version)" = "trimagor-cli $(dpkg-deb -f "$deb" Version | cut -d- -f1)" ] ||
  fail "trimagor-cli --version does not give the package's version"

echo "== man gives the page of the user's language"
# The locales are made here, so that man can set them as on a user's system.
mkdir -p "$work/locales"
for locale in en_US fr_FR; do
  localedef -i $locale -f UTF-8 "$work/locales/$locale.UTF-8" || fail "localedef $locale"
done
while read -r page folder settings; do
  [ -n "$close_soon" ] || [ "$page" != Trimagor ] || continue
  read -r -a variables <<<"$settings"
  found=$(env -i PATH=/usr/bin:/bin MANPATH="$root/usr/share/man" LOCPATH="$work/locales" \
    "${variables[@]}" man -w "$page" 2>&1)
  [ "$found" = "$root/usr/share/man/$folder/$page.1.gz" ] ||
    fail "man -w $page with $settings: $found, not the page in $folder"
done <<'CASES'
trimagor-cli man1 LANG=C.UTF-8
trimagor-cli man1 LANG=fr_FR.UTF-8
trimagor-cli en/man1 LANG=en_US.UTF-8
trimagor-cli en/man1 LC_MESSAGES=en_US.UTF-8 LANG=fr_FR.UTF-8
trimagor-cli en/man1 LANGUAGE=en LANG=fr_FR.UTF-8
Trimagor man1 LANG=C.UTF-8
Trimagor en/man1 LANG=en_US.UTF-8
CASES

echo "== capture dates through the installed helper, and programs that load no reader"
for program in "$root"/usr/bin/*; do
  ! ldd "$program" | grep -E 'libexiv2|libav(format|codec|util)' ||
    fail "$program loads the metadata libraries itself"
done
mkdir -p "$work/dates/card" "$work/dates/sorted"
cp "$data/exif/test1.jpg" "$work/dates/card/photo.jpg"
"$root/usr/bin/trimagor-cli" --date-source metadata "$work/dates/card" "$work/dates/sorted" |
  grep -q '/2013-02-01 tel= oppo/photo.jpg  (exif)$' ||
  fail "the installed trimagor-cli did not read the capture date through its helper"

[ -n "$close_soon" ] || exit 0

echo "== menu entry and software-centre entry"
desktop=$root/usr/share/applications/trimagor.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
# A key of the [Desktop Entry] group, as a desktop reads it.
entry() {
  awk -F= -v key="$1" '/^\[/ { group = $0 } group == "[Desktop Entry]" && $1 == key {
    sub(/^[^=]*=/, ""); print; exit }' "$desktop"
}
# An inserted camera card offers the programs that declare its content type; each
# declared type must be one that shared-mime-info knows, or no desktop ever matches it.
mime_types=$(entry MimeType)
[[ ";$mime_types" == *";x-content/image-dcf;"* ]] ||
  fail "MimeType does not offer the window for camera cards: '$mime_types'"
IFS=';' read -r -a declared <<<"$mime_types"
for type in "${declared[@]}"; do
  grep -q "<mime-type type=\"$type\"" /usr/share/mime/packages/freedesktop.org.xml ||
    fail "MimeType $type is not a type of shared-mime-info"
done
exec_line=$(entry Exec)
[[ $exec_line == *' %f' ]] || fail "Exec does not take the card's folder: '$exec_line'"
# French for French users and the C locale, English for English ones.
for key in GenericName Comment Keywords; do
  if [ -z "$(entry "$key")" ] || [ -z "$(entry "${key}[en]")" ]; then
    fail "$key lacks its French or English text"
  fi
done
appstreamcli validate --no-net --strict \
  "$root/usr/share/metainfo/io.github.trimagor.trimagor.metainfo.xml" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
# The texts as a software centre reads them: French as the default, English for "en".
appstreamcli convert "$root/usr/share/metainfo/io.github.trimagor.trimagor.metainfo.xml" \
  "$work/metainfo.yml" >/dev/null || fail "appstreamcli convert"
for field in Summary Description; do
  languages=$(awk -v field="$field:" '$1 == field { on = 1; next } /^[^ ]/ { on = 0 }
    on && /^  [A-Za-z_]+:/ { sub(/:.*/, ""); sub(/^ */, ""); print }' "$work/metainfo.yml" | paste -sd' ')
  [ "$languages" = "C en" ] || fail "AppStream $field in: '$languages', not C (French) and en"
done
grep -q '^  C: Trie les photos' "$work/metainfo.yml" || fail "the AppStream summary is not French by default"

echo "== the window, run by a user with an empty home"
# Settings that an older version left beside the executable are carried over.
printf '[GENERAL]\r\nEdit3.text=carte\r\n' >"$root/usr/bin/Trimagor.ini"
printf 'old run\r\n' >"$root/usr/bin/Trimagor.log"
home=$work/home
mkdir -p "$home"
mkdir -m 700 "$work/runtime"
# Started as the desktop starts it for an inserted card: the Exec line, %f the card.
card=$work/card
mkdir -p "$card/DCIM/100CAMERA"
cp "$data/exif/test1.jpg" "$card/DCIM/100CAMERA/"
read -r -a command <<<"${exec_line//%f/$card}"
command[0]=$root/usr/bin/${command[0]}
before=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)
env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen LD_PRELOAD="$close_soon" \
  timeout 60 "${command[@]}" >"$work/window.txt" 2>&1 ||
  fail "the window did not close by itself: $(cat "$work/window.txt")"
after=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)
diff <(echo "$before") <(echo "$after") || fail "the window changed files under the unpacked /usr"
[ "$(cd "$home/.config/trimagor" && ls -A)" = "$(printf 'Trimagor.ini\nTrimagor.log')" ] ||
  fail "expected Trimagor.ini and Trimagor.log in ~/.config/trimagor, found: $(ls -A "$home/.config/trimagor")"
grep -q '^old run' "$home/.config/trimagor/Trimagor.log" ||
  fail "the old run log was not carried over"
grep -q '^Edit3.text=carte' "$home/.config/trimagor/Trimagor.ini" ||
  fail "the old settings were not carried over: $(cat "$home/.config/trimagor/Trimagor.ini")"
grep -qxF "Edit1.text=$card"$'\r' "$home/.config/trimagor/Trimagor.ini" ||
  fail "the card was not the source saved at close: $(cat "$home/.config/trimagor/Trimagor.ini")"
echo "ok"
