// SPDX-License-Identifier: GPL-3.0-or-later
// The month folders of a destination, "2026-03-01 tel= oppo": made by the walk, shown in
// the window's question, and recognised again by the index of what a destination holds.
// Named and read here only, so that the two can never disagree.
#pragma once

#include <string>
#include <string_view>

// The name of a month folder: "YYYY-MM-01 " and the suffix.
std::string MonthName(int year, int month, const std::string& suffix);

// The month folder of a file: the destination as typed, the system's separator and its
// name.
std::string MonthFolder(const std::string& destination, int year, int month,
                        const std::string& suffix);
// The same from the month folder's name.
std::string MonthFolder(const std::string& destination, const std::string& month_name);

// Whether `name` is one that MonthName makes, whatever its suffix. A year of more than
// four digits never happens in a photo's date.
bool IsMonthName(std::string_view name);
