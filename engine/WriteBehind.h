// SPDX-License-Identifier: GPL-3.0-or-later
// The destination flushed to its device every so often while a run copies. The kernel
// would otherwise keep every copy of a phone's worth of small files in memory until the
// run's final flush: that flush then took half a second on a fast disk and longer on a
// card, after a stop too, and a card pulled out mid-run lost every copy made so far.
// Flushed as the run goes, the disk writes while the next files are copied, and what is
// left for the end is what the last moments copied.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Platform.h"

class WriteBehind {
 public:
  static constexpr std::chrono::milliseconds kPeriod{100};

  // Starts flushing `folder`'s file system every `period`; `folder` must outlive this.
  explicit WriteBehind(const platform::Folder& folder, std::chrono::milliseconds period = kPeriod);
  ~WriteBehind() { Finish(); }
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Stops, once a flush under way is done. Returns the first error a flush met, or 0:
  // the system tells a failed write to one flush only, so the run's final flush may no
  // longer see what one of these saw.
  int Finish();

 private:
  void Run();

  const platform::Folder& folder_;
  const std::chrono::milliseconds period_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  int error_ = 0;
  std::thread thread_;
};
