// SPDX-License-Identifier: GPL-3.0-or-later
// File names and metadata date texts come from outside: whatever they hold, a date read
// from them is a real day of the calendar in the accepted years.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "DateText.h"
#include "NameDate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  NameDate name;
  if (DateFromPattern(text, name)) {
    if (name.year < 1900 || name.year > 2099 || !IsRealDate(name.year, name.month, name.day))
      std::abort();
    if (name.hour < -1 || name.hour > 23 || name.minute < 0 || name.minute > 59 ||
        name.second < 0 || name.second > 59)
      std::abort();
  }
  DateText date;
  if (ParseDateText(text, date)) {
    if (date.year < 1900 || date.year > 2099 || !IsRealDate(date.year, date.month, date.day))
      std::abort();
    if (date.hour < 0 || date.hour > 23 || date.minute < 0 || date.minute > 59) std::abort();
  }
  return 0;
}
