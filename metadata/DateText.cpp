// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateText.h"

#include <cstddef>

#include "NameDate.h"
#include "YearBounds.h"

namespace {

// Reads `digits` digits at `at`; -1 when they are not all digits.
int Digits(std::string_view text, std::size_t at, std::size_t digits) {
  if (at + digits > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// A camera whose clock was never set, or that lost it with a flat battery, counts from
// where its clock starts: 1970, or 1904 (QuickTime, older Macs). What it writes in the
// first month after is no capture date; nor is the last day before, the same moment on
// a clock west of Greenwich.
bool FromUnsetClock(const DateText& date) {
  for (const int start : {1904, 1970}) {
    if (date.year == start && date.month == 1) return true;
    if (date.year == start - 1 && date.month == 12 && date.day == 31) return true;
  }
  return false;
}

}  // namespace

bool ParseDateText(std::string_view text, DateText& date) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  text = text.substr(start);
  // "YYYY:MM:DD" or "YYYY-MM-DD"; then "HH:MM:SS" after a blank or a "T".
  if (text.size() < 10 || text[4] != text[7] || (text[4] != ':' && text[4] != '-')) return false;
  DateText read;
  read.year = Digits(text, 0, 4);
  read.month = Digits(text, 5, 2);
  read.day = Digits(text, 8, 2);
  if (!IsCaptureYear(read.year) || !IsRealDate(read.year, read.month, read.day))
    return false;
  if (FromUnsetClock(read)) return false;
  if (text.size() >= 19 && (text[10] == ' ' || text[10] == 'T') && text[13] == ':' &&
      text[16] == ':') {
    read.hour = Digits(text, 11, 2);
    read.minute = Digits(text, 14, 2);
    read.second = Digits(text, 17, 2);
    if (read.hour < 0 || read.hour > 23 || read.minute < 0 || read.minute > 59 ||
        read.second < 0 || read.second > 60)
      return false;
    read.utc = text.back() == 'Z';
  }
  date = read;
  return true;
}
