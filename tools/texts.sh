#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The catalogues against the code: draws every marked text from the sources into a
# template and fails, naming them, when a catalogue lacks a text or its translation
# drops or adds a placeholder. With --update, merges the template into each catalogue
# first (new texts arrive untranslated, for a translator to fill in).
#   bash tools/texts.sh [--update]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The calls that mark a text (run/Translate.h, and the window's own on Qt strings);
# with --qt, a text holding %1... is a pattern, which msgfmt checks placeholder by
# placeholder against its translation.
keywords=(--keyword=Tr --keyword=TrN:1,2 --keyword=TrNf:1,2 --keyword=Trf --keyword=Marked --keyword=Qtr
          --keyword=Qtrf)
git ls-files -- '*.cpp' '*.h' | grep -v -E '^(tests|bench|fuzz)/' > "$work/files"
xgettext --language=C++ --qt --from-code=UTF-8 --no-wrap --sort-by-file --package-name=trimagor --force-po \
  "${keywords[@]}" --files-from="$work/files" --output="$work/trimagor.pot"

status=0
for po in po/*.po; do
  if [ "${1:-}" = --update ]; then
    msgmerge --quiet --no-wrap --no-fuzzy-matching --backup=none --update "$po" "$work/trimagor.pot"
  fi
  # Every text of the code has a translation ...
  if ! msgcmp "$po" "$work/trimagor.pot" 2> "$work/missing"; then
    echo "$po lacks these texts:" >&2
    grep -v '^msgcmp: found' "$work/missing" >&2 || true
    status=1
  fi
  # ... that keeps its placeholders (the template tells which texts have some).
  msgmerge --quiet --force-po --no-fuzzy-matching "$po" "$work/trimagor.pot" --output-file="$work/merged.po"
  if ! msgfmt --check-format --output-file=/dev/null "$work/merged.po"; then
    echo "$po: a translation above does not keep the placeholders of its text" >&2
    status=1
  fi
  # A text given in the wrong shape (one form where the code asks for two, or the
  # other way round) comes out of the merge marked fuzzy.
  if [ -n "$(msgattrib --only-fuzzy --no-wrap "$work/merged.po")" ]; then
    echo "$po: these translations do not have the shape of their text:" >&2
    msgattrib --only-fuzzy --no-wrap "$work/merged.po" >&2
    status=1
  fi
done
exit $status
