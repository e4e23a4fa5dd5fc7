// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>

#include "Shared.h"
#include "platform/Helpers.h"

namespace platform::shared {
namespace {

// Raises the flag given to SetStopFlag, if any, and then wakes the waits, in that order so that a
// woken wait finds the flag set.
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal");
std::atomic<bool>* g_stop = nullptr;

}  // namespace

void RequestStop(int) {
  if (g_stop != nullptr) g_stop->store(true);
  WakeWaits();
}

void SetStopFlag(std::atomic<bool>* stop) {
  g_stop = stop;
}

}  // namespace platform::shared
