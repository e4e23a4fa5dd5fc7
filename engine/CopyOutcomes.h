// SPDX-License-Identifier: GPL-3.0-or-later
// What becomes of a copy done on a copy thread, told in its turn: copied, failed, cut
// short by a stop, or its name found taken, at its rename or by the look a copy thread
// took for the walk, and then judged and decided as any taken name.
#pragma once

#include <atomic>

#include "CopyWorkers.h"
#include "Decision.h"
#include "NameJudge.h"
#include "RunReporter.h"

class CopyOutcomes {
 public:
  CopyOutcomes(RunReporter& reporter, NameJudge& judge, const std::atomic<bool>& stop)
      : reporter_(reporter), judge_(judge), stop_(stop) {}
  // A different file under a name taken is kept under the next free number.
  void KeepBoth(bool on) { keep_both_ = on; }

  // Tells the outcome of `job`; `said` is the event said of its file before it.
  void Report(const CopyJob& job, const RunEvent& said);

 private:
  // The outcome of a job whose name turned out taken, from `first`, the look at the file
  // holding it: with keep both, the next free number is copied to at once.
  void Resolve(const CopyJob& job, const Look& first, const RunEvent& said);

  RunReporter& reporter_;
  NameJudge& judge_;
  const std::atomic<bool>& stop_;
  bool keep_both_ = false;
};
