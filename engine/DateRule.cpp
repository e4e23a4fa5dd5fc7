// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateRule.h"

#include <cstddef>

#include "Utf8.h"
#include "YearBounds.h"

namespace {

// A signed decimal number filling the whole piece, leading blanks and a sign allowed;
// anything else reads as 0.
int32_t NumberOrZero(std::string_view piece) {
  std::size_t i = 0;
  while (i < piece.size() && piece[i] == ' ') ++i;
  bool negative = false;
  if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) negative = piece[i++] == '-';
  if (i == piece.size()) return 0;
  int32_t value = 0;
  for (; i < piece.size(); ++i) {
    if (piece[i] < '0' || piece[i] > '9') return 0;
    value = value * 10 + (piece[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

bool DateFromName(std::string_view name, uint16_t& year, uint16_t& month, uint16_t& day) {
  // Positions are counted in characters. Names almost always start with ASCII, where a
  // character is a byte; otherwise find where each of the first ten characters starts.
  std::size_t starts[11];
  std::size_t at = 0;
  for (std::size_t k = 0; k <= 10; ++k) {
    if (k > 0) {
      if (at >= name.size()) return false;  // fewer than ten characters
      const auto c = static_cast<unsigned char>(name[at]);
      at += c < 0x80 ? 1 : CharPrefixBytes(name.substr(at), 1);
    }
    starts[k] = at;
  }
  auto piece = [&](std::size_t from, std::size_t to) {  // characters [from, to), 0-based
    return name.substr(starts[from], starts[to] - starts[from]);
  };
  if (piece(4, 5) != "-" || piece(7, 8) != "-") return false;
  year = static_cast<uint16_t>(NumberOrZero(piece(0, 4)));
  month = static_cast<uint16_t>(NumberOrZero(piece(5, 7)));
  day = static_cast<uint16_t>(NumberOrZero(piece(8, 10)));
  return year >= kFirstNameStartYear && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}
