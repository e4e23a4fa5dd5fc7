// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Clock.h"

#include "Shared.h"
#include "platform/Faults.h"

namespace platform {
// Takes ticks from the current environment's own source when it has one, else from the system, and
// cuts a local date down to year and month.
uint32_t Ticks() {
  const TickSource ticks = CurrentEnv().ticks;
  return ticks != nullptr ? ticks() : shared::SystemTicks();
}

// On failure year and month keep the values they came with.
bool LocalYearMonth(std::time_t t, int& year, int& month) {
  LocalClock clock;
  if (!LocalDateTime(t, clock)) return false;
  year = clock.year;
  month = clock.month;
  return true;
}

}  // namespace platform
