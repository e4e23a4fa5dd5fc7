// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "DateRule.h"

// Runs DateFromName on arbitrary bytes and aborts on an accepted date out of range, or when a
// rejected name under 10 bytes has changed the 7s set beforehand as markers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  uint16_t year = 7, month = 7, day = 7;
  if (DateFromName(name, year, month, day)) {
    if (year <= 1900 || month < 1 || month > 12 || day < 1 || day > 31) std::abort();
  } else if (size < 10 && (year != 7 || month != 7 || day != 7)) {
    std::abort();  // too short a name must leave the outputs alone
  }
  return 0;
}
