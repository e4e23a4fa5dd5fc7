// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utf8.h"

namespace {

// Converts between UTF-8 bytes, code points and UTF-16 units. DecodeUtf8 reads one sequence, and
// the loops over text advance by the length it reports, which is 1 for an invalid byte, so they
// always move on. The validity check and the conversion to UTF-16 stop at the first fault; the
// character counts go on past it.
bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The length of the sequence a lead byte starts; 0 for a byte that starts none (a
// continuation, 0xC0 and 0xC1, which could only start overlong forms, 0xF5 and up).
std::size_t LeadLength(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

bool IsSurrogate(char32_t code) {
  return code >= 0xD800 && code <= 0xDFFF;
}

}  // namespace

Utf8Sequence DecodeUtf8(std::string_view bytes, Utf8Form form) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (p[0] < 0x80) return {p[0], 1, true};
  const Utf8Sequence invalid{p[0], 1, false};
  const std::size_t n = LeadLength(p[0]);
  // A sequence cut short by the end of the bytes is refused here, so the loop below cannot read
  // past them.
  if (n == 0 || n > bytes.size()) return invalid;
  // The shifted mask keeps the lead byte's share of the code: for E2 82 AC, n is 3, the mask 0x0F
  // and the share 2; the two continuation bytes then add six bits each, giving 0x20AC.
  char32_t code = p[0] & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if (!IsContinuation(p[i])) return invalid;
    code = (code << 6) | (p[i] & 0x3F);
  }
  // Overlong forms and code points past the last one are no characters.
  if ((n == 3 && code < 0x800) || (n == 4 && (code < 0x10000 || code > 0x10FFFF))) return invalid;
  if (IsSurrogate(code) && form == Utf8Form::Strict) return invalid;
  return {code, n, true};
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const Utf8Sequence sequence = DecodeUtf8(bytes.substr(i));
    if (!sequence.valid) return false;
    i += sequence.length;
  }
  return true;
}

std::size_t CharCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) i += DecodeUtf8(text.substr(i)).length;
  return count;
}

std::size_t CharPrefixBytes(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (; i < text.size() && count > 0; --count) i += DecodeUtf8(text.substr(i)).length;
  return i;
}

bool Utf16FromWtf8(std::string_view text, std::u16string& out) {
  out.clear();
  // No sequence gives more UTF-16 units than it has bytes, so this room is enough.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Sequence sequence = DecodeUtf8(text.substr(i), Utf8Form::Wtf8);
    if (!sequence.valid) return false;
    i += sequence.length;
    if (sequence.code >= 0x10000) {
      // For 0x1F600, 0xF600 remains: its upper ten bits, 0x3D, give 0xD83D and its lower ten,
      // 0x200, give 0xDE00.
      const char32_t above = sequence.code - 0x10000;
      out += static_cast<char16_t>(0xD800 + (above >> 10));
      out += static_cast<char16_t>(0xDC00 + (above & 0x3FF));
    } else {
      out += static_cast<char16_t>(sequence.code);
    }
  }
  return true;
}

std::string Wtf8FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      // The low surrogate is already part of the code; without this step it would be written a
      // second time, as a lone one.
      ++i;
    }
    AppendUtf8(out, code);
  }
  return out;
}
