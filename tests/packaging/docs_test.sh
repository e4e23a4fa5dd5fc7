#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages, French and English, and the bash completion of trimagor-cli:
#   docs_test.sh TRIMAGOR_CLI PACKAGING_SOURCE_DIR PACKAGING_BUILD_DIR WORK_DIR
set -euo pipefail
cli=$1
source_dir=$2
pages=$3/man
work=$4
completion=$(realpath "$source_dir/trimagor-cli.bash")

problems=0
fail() {
  echo "FAIL: $*" >&2
  problems=$((problems + 1))
}

echo "== manual pages render without warnings, and apropos can index them"
for page in "$pages"/*.1.gz "$pages"/en/*.1.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "${page#"$pages"/}: $warnings"
  # lexgrog reads the NAME (NOM) section as mandb does for whatis and apropos.
  lexgrog "$page" >/dev/null || fail "${page#"$pages"/}: no name line that apropos can read"
done
[ -f "$pages/trimagor-cli.1.gz" ] || fail "no manual page for trimagor-cli"
# Each French page has its English one, and the other way round.
diff <(cd "$pages" && ls ./*.1.gz) <(cd "$pages/en" && ls ./*.1.gz) ||
  fail "the French and English manual pages differ in number"

echo "== every option of --help is documented in both languages and completed"
help=$("$cli" --help)
options=$(grep -oE '(^|[ ,])--?[a-zA-Z][a-z-]*' <<<"$help" | tr -d ' ,' | sort -u)
for page in trimagor-cli.1.gz en/trimagor-cli.1.gz; do
  text=$(zcat "$pages/$page")
  for option in $options --lang; do
    grep -qF -- "${option//-/\\-}" <<<"$text" || fail "$option is missing from $page"
  done
done
for option in $options --lang; do
  case $option in
    --*) grep -qE -- "(^|[ '])$option( |'|$)" "$completion" || fail "$option is not completed" ;;
  esac
done
# The pages of both languages name the same options.
named() { zcat "$1" | grep -oE '\\-\\-[a-z]+(\\-[a-z]+)*' | sort -u; }
for page in "$pages"/*.1.gz; do
  diff <(named "$page") <(named "$pages/en/${page##*/}") ||
    fail "${page##*/}: the French and English pages name different options"
done

echo "== completion"
rm -rf "$work"
mkdir -p "$work/photos" "$work/prints"
touch "$work/photo.jpg"
# What bash would offer after the text of the command line, one word a line.
offers() {
  (
    cd "$work"
    # shellcheck disable=SC1091
    source /usr/share/bash-completion/bash_completion
    # shellcheck disable=SC1090
    source "$completion"
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    read -r -a COMP_WORDS <<<"$1"
    [[ $1 == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _trimagor_cli trimagor-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort
  )
}
expect_offers() {
  local got
  got=$(offers "$1" | paste -sd' ')
  [ "$got" = "$2" ] || fail "after '$1': expected '$2', got '$got'"
}
expect_offers 'trimagor-cli --da' '--date-source'
expect_offers 'trimagor-cli --k' '--keep-both'
expect_offers 'trimagor-cli --date-source ' 'metadata name'
expect_offers 'trimagor-cli --date-source=m' 'metadata'
expect_offers 'trimagor-cli --suffix ' ''
expect_offers 'trimagor-cli p' 'photos prints'
expect_offers 'trimagor-cli -n photos p' 'photos prints'
expect_offers 'trimagor-cli --log p' 'photo.jpg photos prints'
expect_offers 'trimagor-cli --checksums p' 'photo.jpg photos prints'
expect_offers 'trimagor-cli --veri' '--verify'
expect_offers 'trimagor-cli --la' '--lang'
expect_offers 'trimagor-cli --lang ' 'en fr'
expect_offers 'trimagor-cli --lang=e' 'en'
expect_offers 'trimagor-cli -- --' ''

[ "$problems" -eq 0 ] || exit 1
echo "ok"
