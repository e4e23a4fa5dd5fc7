// SPDX-License-Identifier: GPL-3.0-or-later
#include "Language.h"

#include <atomic>

#include "platform/Process.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Atomic so that threads may read it while wording texts; relaxed order is enough, as no other
// data is published with it.
std::atomic<Language> current{Language::French};

// "en" of "en_GB.UTF-8@euro".
std::string_view LanguagePart(std::string_view locale) {
  // With none of these signs, find_first_of gives npos and the whole name is kept.
  return locale.substr(0, locale.find_first_of("_.@"));
}

bool IsPlainC(std::string_view locale) {
  const std::string_view language = LanguagePart(locale);
  // An unset locale counts as C, and so does "C.UTF-8", once cut at the dot.
  return language.empty() || language == "C" || language == "POSIX";
}

}  // namespace

void SetLanguage(Language language) {
  current.store(language, std::memory_order_relaxed);
}

Language CurrentLanguage() {
  return current.load(std::memory_order_relaxed);
}

std::optional<Language> LanguageNamed(std::string_view name) {
  if (name == "fr") return Language::French;
  if (name == "en") return Language::English;
  return std::nullopt;
}

const char* LanguageName(Language language) {
  return language == Language::English ? "en" : "fr";
}

Language LanguageOfLocale(std::string_view languages, std::string_view locale) {
  if (IsPlainC(locale)) return Language::French;
  while (!languages.empty()) {
    const std::size_t colon = languages.find(':');
    const std::string_view one = languages.substr(0, colon);
    // Languages without a translation are passed over: "de:en_GB:fr" skips "de" and stops at
    // "en_GB", which gives English.
    if (auto language = LanguageNamed(LanguagePart(one))) return *language;
    // After the last entry the list becomes empty, which ends the loop.
    languages = colon == std::string_view::npos ? std::string_view() : languages.substr(colon + 1);
  }
  return LanguageNamed(LanguagePart(locale)).value_or(Language::French);
}

Language LanguageOfUser() {
#ifdef _WIN32
  // PRIMARYLANGID drops the regional part, so British and American English both match.
  return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_ENGLISH ? Language::English
                                                                     : Language::French;
#else
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = platform::Environment(name).value_or("");
    // A variable set to nothing counts as unset, and the next one is tried.
    if (!locale.empty()) break;
  }
  return LanguageOfLocale(platform::Environment("LANGUAGE").value_or(""), locale);
#endif
}
