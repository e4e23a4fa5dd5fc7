// SPDX-License-Identifier: GPL-3.0-or-later
// Small path and text routines shared by the walk, the census and the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Paths.h"

// What the engine puts between the names of the paths it makes: the system's own.
inline constexpr char kSeparator = SeparatorOf(kSystemStyle);

// `text` followed by exactly one "/" when it does not already end with one (on Windows,
// a "\\" unless it ends with either separator).
std::string WithBackslash(std::string_view text);

// `text` widened with blanks to `width` + 1 characters; a longer text is left as it is.
// Counts UTF-8 characters, not bytes.
std::string PadRight(std::string_view text, int32_t width);

// A path as it may be shown on one line: control characters are written as \n, \t or
// \xNN, so that a file name can never split a line of the progress list or the run log.
std::string ShowablePath(std::string_view path);

// Trims characters of code 32 or less at both ends.
std::string_view TrimBlanks(std::string_view text);

// A-Z lowered; every other byte, UTF-8 included, left as it is.
constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
std::string AsciiLowered(std::string_view text);

// Whether `a` and `b` are equal once A-Z are lowered: names in the settings file, patterns.
bool EqualsNoCase(std::string_view a, std::string_view b);

// The lines of `text`: a carriage return, a line feed, or both in that order end a line;
// a last line without an end is a line all the same. Views into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);

// The end of the first line of `text` ("\r\n", "\n" or "\r"), empty when it has none.
std::string_view FirstLineEnd(std::string_view text);

// Folds case for comparisons: A-Z and the upper-case letters of Latin-1 (as UTF-8).
std::string FoldCase(std::string_view text);
