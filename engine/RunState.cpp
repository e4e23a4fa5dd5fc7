// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunState.h"

#include "platform/Helpers.h"

void RunState::Reset(uint32_t start_tick) {
  ProcessedCount = 0;
  CopiedCount = 0;
  FailedCount = 0;
  ConflictCount = 0;
  AlreadyThereCount = 0;
  BytesCopied = 0;
  BytesForeseen = 0;
  LeftCount = 0;
  DestinationInSource = false;
  FilesMetCount = 0;
  DatesUnreadableCount = 0;
  // A stop asked for before this point is forgotten.
  StopRequested = false;
  StoppedShort = false;
  RunStartTick = start_tick;
}

void RunState::RequestStop() {
  StopRequested = true;
  // Comes after the flag is set, so that a wait ended by this call finds the stop already
  // requested.
  platform::WakeWaits();
}
