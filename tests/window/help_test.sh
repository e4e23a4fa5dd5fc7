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

# No display of any kind: a program that started Qt here would stop with an error.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" \
    >"$work/out" 2>"$work/err" </dev/null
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

run --help
for option in $(grep -oE '(^|[ ,])--?[a-zA-Z][a-z-]*' "$work/out" | tr -d ' ,' | sort -u); do
  grep -qF -- "${option//-/\\-}" <<<"$page" || fail "$option is missing from the manual page"
done
echo "ok"
