// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Every text a user reads is written here in French, in the code that words it, and
// given in the current language (Language.h) by these calls. The English texts are in
// the catalogue po/en.po, whose keys are the French texts; a translator adds a language
// with a catalogue of its own. The calls are the keywords the catalogue's template is
// drawn from (tools/texts.sh), so a text must be a literal where it is marked.

// `french` in the current language: the catalogue's text, or `french` itself when the
// language is French or the catalogue lacks it.
const char* Tr(const char* french);

// One of two forms chosen by `count`: `one` for a single thing, `many` otherwise, in
// the current language ("1 échec", "2 échecs").
const char* TrN(const char* one, const char* many, int64_t count);

// TrN's form with its %1 filled by `count`: TrNf("%1 échec", "%1 échecs", n).
std::string TrNf(const char* one, const char* many, int64_t count);

// Marks a text for the catalogue where it is written, when it is translated elsewhere
// (a table, a constant): Tr(text) at the place it is shown.
constexpr const char* Marked(const char* french) {
  return french;
}

// `pattern` with %1 ... %9 replaced by `args`; other % signs stay.
std::string Filled(std::string_view pattern, std::initializer_list<std::string_view> args);

namespace text_detail {
inline std::string_view Piece(std::string_view text) {
  return text;
}
inline std::string Piece(std::integral auto number) {
  return std::to_string(number);
}
}  // namespace text_detail

// `french` in the current language, its %1 ... %9 filled with `args` (texts or whole
// numbers): Trf("%1 fichiers en échec", 3).
template <typename... Args>
std::string Trf(const char* french, const Args&... args) {
  const auto fill = [&](const auto&... pieces) { return Filled(Tr(french), {pieces...}); };
  return fill(std::string(text_detail::Piece(args))...);
}
