// SPDX-License-Identifier: GPL-3.0-or-later
// The month of a photo, read from a name such as "2026-03-15 101112.jpg".
#pragma once

#include <cstdint>
#include <string_view>

// True when `name` starts with a usable date "YYYY-MM-DD". The outputs receive the
// converted numbers whenever the dashes are in place, even when the result is false;
// otherwise they are left as they were.
bool DateFromName(std::string_view name, uint16_t& year, uint16_t& month, uint16_t& day);
