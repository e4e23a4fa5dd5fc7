// SPDX-License-Identifier: GPL-3.0-or-later
#include "Translate.h"

#include <cstring>
#include <string_view>

#include "Catalogue.h"
#include "Language.h"

// Looks French texts up in the English catalogue, falling back to the French, and fills their
// placeholders. Tr returns the catalogue's text as a C string, so that text must end in a NUL.
const char* Tr(const char* french) {
  if (CurrentLanguage() == Language::French) return french;
  const std::string_view translated = EnglishCatalogue().Find(french);
  return translated.empty() ? french : translated.data();
}

const char* TrN(const char* one, const char* many, int64_t count) {
  if (CurrentLanguage() != Language::French) {
    // English has the same two forms, told apart the same way. Both must be there: a
    // text given one form only stays French.
    const std::string_view forms = EnglishCatalogue().Find(one);
    // Both forms share one entry, parted by a NUL: in "file\0files" end is 4 and the plural starts
    // at 5.
    const std::size_t end = forms.find('\0');
    if (end != std::string_view::npos && end > 0 && end + 1 < forms.size())
      return count == 1 ? forms.data() : forms.data() + end + 1;
  }
  return count == 1 ? one : many;
}

std::string TrNf(const char* one, const char* many, int64_t count) {
  // The temporary number string lives until Filled has copied it into its result.
  return Filled(TrN(one, many, count), {std::to_string(count)});
}

std::string Filled(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 16 * args.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    // A character below '1' wraps to a huge index, so the tests below must come before any use of
    // it. Inserted arguments are not scanned again: a path holding "%1" stays whole.
    const std::size_t index = static_cast<std::size_t>(next - '1');
    if (pattern[i] == '%' && next >= '1' && next <= '9' && index < args.size()) {
      out += args.begin()[index];
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}
