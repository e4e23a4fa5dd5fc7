#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window program answers --help and --version on a machine without a display, as a
# terminal user or a packaging script calls it, and its manual page knows every option
# its help lists:
#   help_test.sh TRIMAGOR VERSION MANUAL_PAGE_GZ
set -euo pipefail
program=$1
version=$2
page=$(zcat "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# No display of any kind: a program that started Qt here would stop with an error. The
# language is the C locale's, French, unless a case sets LANG.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LANGUAGE -u LC_ALL -u LC_MESSAGES \
    LANG="${LANG_OF_CASE:-C.UTF-8}" "$program" "$@" >"$work/out" 2>"$work/err" </dev/null
}

for case in "--help|Usage : Trimagor [options] [DOSSIER]" "-h|Usage : Trimagor [options] [DOSSIER]" \
  "--version|Trimagor $version" "-V|Trimagor $version" \
  "-platform xcb --version|Trimagor $version"; do
  read -r -a args <<<"${case%%|*}"
  first_line=${case#*|}
  status=0
  run "${args[@]}" || status=$?
  [ "$status" -eq 0 ] || fail "${args[*]}: exit status $status"
  [ "$(head -n 1 "$work/out")" = "$first_line" ] ||
    fail "${args[*]}: expected '$first_line', got: $(head -n 3 "$work/out")"
  [ ! -s "$work/err" ] || fail "${args[*]}: wrote to standard error: $(cat "$work/err")"
done

# The help in the user's language, or the one --lang names.
english="Usage: Trimagor [options] [FOLDER]"
french="Usage : Trimagor [options] [DOSSIER]"
for case in "en_US.UTF-8|--help|$english" "fr_FR.UTF-8|--help|$french" "C.UTF-8|--lang en --help|$english" \
  "en_GB.UTF-8|--lang=fr -h|$french"; do
  IFS="|" read -r case_lang arguments first_line <<<"$case"
  read -r -a args <<<"$arguments"
  LANG_OF_CASE=$case_lang run "${args[@]}" || fail "$case: exit status $?"
  [ "$(head -n 1 "$work/out")" = "$first_line" ] || fail "$case: got $(head -n 1 "$work/out")"
done
status=0
run --lang de --help || status=$?
[ "$status" -eq 2 ] || fail "--lang de: exit status $status"
[ "$(cat "$work/err")" = "Trimagor : langue inconnue « de » (fr ou en)" ] ||
  fail "--lang de: $(cat "$work/err")"

run --help
for option in $(grep -oE '(^|[ ,])--?[a-zA-Z][a-z-]*' "$work/out" | tr -d ' ,' | sort -u); do
  grep -qF -- "${option//-/\\-}" <<<"$page" || fail "$option is missing from the manual page"
done
echo "ok"
