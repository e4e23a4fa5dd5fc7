// SPDX-License-Identifier: GPL-3.0-or-later
// What a run shares with whoever shows it: its counters and stop flag, and the view it
// tells what it met and did.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Filter.h"
#include "RunEvent.h"

// The counters, flag and ticks that a run shares with the window.
struct RunState {
  int32_t ProcessedCount = 0;  // accepted files
  int32_t CopiedCount = 0;
  int32_t FailedCount = 0;     // accepted files that could not be copied
  // Accepted files not copied because a different file already holds their name.
  int32_t ConflictCount = 0;
  // Accepted files not copied because the destination holds them already: under their
  // name in their month folder, or sorted into another month by an earlier run.
  int32_t AlreadyThereCount = 0;
  uint64_t BytesCopied = 0;  // the length of the files copied
  uint64_t BytesForeseen = 0;  // the length of the files a dry run would copy
  // Accepted files left uncopied once the destination was full (the run went on only to
  // count them); not in FailedCount.
  int32_t LeftCount = 0;
  // The destination lies inside the source, and the walk stepped over it.
  bool DestinationInSource = false;
  // Files the walk has met, accepted or not: what a progress display sets against the
  // source census, which counts them the same way.
  int32_t FilesMetCount = 0;
  // Files whose month took the usual rule because the reader of capture dates failed on
  // them (not those that hold no date).
  int32_t DatesUnreadableCount = 0;
  // Set from the stop button, the Esc key or a signal handler.
  std::atomic<bool> StopRequested{false};
  // Set by the walk when a stop left something undone: an entry not met, a copy cut
  // short, a file not dated. A stop that came as the last copy ended leaves it false.
  bool StoppedShort = false;
  uint32_t LastPumpTick = 0;   // kept across runs
  uint32_t RunStartTick = 0;

  // Zeroes the counters and clears the stop flag.
  void Reset(uint32_t start_tick);
  // Sets the stop flag, and ends a wait for a capture date under way: what the stop
  // button and the Esc key do, from any thread.
  void RequestStop();
};

// What the walk needs from whoever shows a run.
class SortView : public ExtensionListener {
 public:
  // What the walk met or did, in the order of the walk, on the walk's thread.
  virtual void Tell(const RunEvent& event) = 0;
  virtual void ShowProcessed(int32_t count) = 0;
  virtual void ShowCopied(int32_t count) = 0;
  // The bytes the run has copied so far, each time a copy is done.
  virtual void ShowBytesCopied(uint64_t) {}
  // The suffix of the month folders, read for every file: a change during a run
  // applies to the next file.
  virtual const std::string& SuffixText() = 0;
  // Lets the window answer (stop button, Esc, typing). Called at most every 200 ms, and
  // at that pace also while the walk waits for the last copies.
  virtual void PumpEvents() = 0;
  // Whether a file found already in its place is told (RunEvent::Kind::AlreadyThere);
  // the window's list has always passed over it in silence.
  virtual bool SaysAlreadyThere() const { return false; }
};
