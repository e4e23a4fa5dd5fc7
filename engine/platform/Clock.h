// SPDX-License-Identifier: GPL-3.0-or-later
// The tick counter and local time.
#pragma once

#include <cstdint>
#include <ctime>

namespace platform {

// A 32-bit millisecond counter; differences are taken in unsigned 32-bit arithmetic.
uint32_t Ticks();
// (A thread's environment may replace it: platform::Env, Faults.h.)

// A local date and time, fields as people write them (month 1 to 12).
struct LocalClock {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// `t` in local time, with the offset in force at that date.
bool LocalDateTime(std::time_t t, LocalClock& clock);
// Year and month of `t` in local time, with the offset in force at that date.
bool LocalYearMonth(std::time_t t, int& year, int& month);

}  // namespace platform
