// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Clock.h"

#include <time.h>

#include "Shared.h"

namespace platform {

// Gives monotonic milliseconds and splits a time into local calendar fields. The count is cut to
// 32 bits and wraps after about 49.7 days, so compare ticks by unsigned difference.
uint32_t shared::SystemTicks() {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const auto ms =
      static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

bool LocalDateTime(std::time_t t, LocalClock& clock) {
  std::tm local;
  if (::localtime_r(&t, &local) == nullptr) return false;
  // The system counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  clock = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
           local.tm_hour,        local.tm_min,     local.tm_sec};
  return true;
}

}  // namespace platform
