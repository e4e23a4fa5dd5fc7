// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonthFolders.h"

#include <algorithm>
#include <cstdio>

#include "Paths.h"

namespace {

// Builds month folder names and paths, and recognises such names by the same fixed 11-character
// head, so writer and reader must change together.
bool IsDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string MonthName(int year, int month, const std::string& suffix) {
  char date[32];
  // Zero padding keeps the head 11 characters long for years 0 to 9999: 2026 and 3 give
  // "2026-03-01 ".
  std::snprintf(date, sizeof date, "%.4d-%.2d-01 ", year, month);
  return date + suffix;
}

std::string MonthFolder(const std::string& destination, int year, int month,
                        const std::string& suffix) {
  return MonthFolder(destination, MonthName(year, month, suffix));
}

std::string MonthFolder(const std::string& destination, const std::string& month_name) {
  std::string folder;
  folder.reserve(destination.size() + 1 + month_name.size());
  return folder.append(destination).append(1, SeparatorOf(kSystemStyle)).append(month_name);
}

bool IsMonthName(std::string_view name) {
  // The size test must come first: it keeps name[4] and the substr offsets in range.
  return name.size() >= 11 && IsDigits(name.substr(0, 4)) && name[4] == '-' &&
         IsDigits(name.substr(5, 2)) && name.substr(7, 4) == "-01 ";
}
