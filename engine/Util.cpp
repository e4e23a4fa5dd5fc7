// SPDX-License-Identifier: GPL-3.0-or-later
#include "Util.h"

#include "Utf8.h"

// Helpers that keep no state between calls and work on bytes, except PadRight, which counts
// characters. TrimBlanks, SplitLines and FirstLineEnd return views into the caller's text, which
// must outlive them; the others that return text build a new string.
std::string WithBackslash(std::string_view text) {
  return WithSeparator(text);
}

std::string PadRight(std::string_view text, int32_t width) {
  std::string result(text);
  const auto n = static_cast<int64_t>(CharCount(text));
  // A text exactly `width` long still gets one blank, which keeps columns apart: "abc" at width 5
  // gets three.
  if (n <= width) result.append(static_cast<std::size_t>(width - n + 1), ' ');
  return result;
}

std::string ShowablePath(std::string_view path) {
  std::string shown;
  shown.reserve(path.size());
  for (const char ch : path) {
    // Where char is signed, the bytes of UTF-8 letters would be negative without this cast and be
    // escaped like control characters.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7F) {
      shown += ch;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
    }
  }
  return shown;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

std::string AsciiLowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = AsciiLower(c);
  return lowered;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // The line feed of a "\r\n" pair is skipped, or it would end an empty line of its own.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A text that finishes with a line end adds no empty last line, and an empty text has no lines.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string_view FirstLineEnd(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  if (end == std::string_view::npos) return {};
  return text.substr(end, text.substr(end).starts_with("\r\n") ? 2 : 1);
}

std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    auto& c = reinterpret_cast<unsigned char&>(folded[i]);
    if (c < 0x80) {
      folded[i] = AsciiLower(folded[i]);
    } else if (c == 0xC3 && i + 1 < folded.size()) {
      // U+00C0..U+00DE (but the multiplication sign) fold to U+00E0..U+00FE.
      auto& next = reinterpret_cast<unsigned char&>(folded[i + 1]);
      // Upper and lower case lie 32 apart in the second byte, so C3 89 becomes C3 A9 and the
      // length in bytes stays the same.
      if (next >= 0x80 && next <= 0x9E && next != 0x97) next = static_cast<unsigned char>(next + 32);
      ++i;
    }
  }
  return folded;
}
