// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

// The languages Trimagor speaks. French is the program's own: its texts are written in
// it, and it is what a user gets when nothing asks for another.
enum class Language { French, English };

// The language every text is given in from now on. Set once, at start-up, before any
// thread that words texts exists; French until then, which is what the tests see.
void SetLanguage(Language language);
Language CurrentLanguage();

// "fr" or "en", as `--lang` and the window's setting name them.
std::optional<Language> LanguageNamed(std::string_view name);
const char* LanguageName(Language language);

// The language chosen by the variables of a POSIX environment: English when the first
// language with a translation is English, French otherwise. `languages` is LANGUAGE's
// list ("de:en_GB:fr"); `locale` the first set of LC_ALL, LC_MESSAGES and LANG. As for
// gettext, the list counts only when the locale is not C or POSIX, so that scripts see
// the French texts they always saw.
Language LanguageOfLocale(std::string_view languages, std::string_view locale);

// The user's language: on Linux from the environment, as above; on Windows the user's
// interface language.
Language LanguageOfUser();
