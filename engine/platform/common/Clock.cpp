// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Clock.h"

#include "Shared.h"

namespace platform {
namespace {

uint32_t (*g_tick_source)() = nullptr;

}  // namespace

uint32_t Ticks() { return g_tick_source != nullptr ? g_tick_source() : shared::SystemTicks(); }

void SetTickSource(uint32_t (*ticks)()) { g_tick_source = ticks; }

bool LocalYearMonth(std::time_t t, int& year, int& month) {
  LocalClock clock;
  if (!LocalDateTime(t, clock)) return false;
  year = clock.year;
  month = clock.month;
  return true;
}

}  // namespace platform
