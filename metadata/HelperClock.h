// SPDX-License-Identifier: GPL-3.0-or-later
// How the date reader counts its helpers' time.
#pragma once

#include <cstdint>

#include "platform/Clock.h"

namespace helper_clock {

// Milliseconds left of `limit` counted from `since`.
inline uint32_t Left(uint32_t since, uint32_t limit) {
  const uint32_t spent = platform::Ticks() - since;
  return spent >= limit ? 0 : limit - spent;
}

}  // namespace helper_clock
