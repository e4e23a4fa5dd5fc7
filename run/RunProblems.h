// SPDX-License-Identifier: GPL-3.0-or-later
// The files a run did not copy as asked, gathered from the walk's events so that the
// end of a run can name each one without the progress list.
#pragma once

#include <string>
#include <vector>

#include "RunEvent.h"

struct RunProblem {
  // Conflict, Failed (a copy found wrong at the read-back and a name the disk refused
  // among them), FolderUnreadable, DateUnreadable, DatesGivenUp, DestinationFull or
  // ChecksumLeftOut; a dry run's forecasts keep their own kinds.
  RunEvent::Kind kind = RunEvent::Kind::Failed;
  std::string source;  // the source file or folder; empty for the whole run
  std::string target;  // where it was to go, or went; empty when none
  int error = 0;       // for failures and unreadable folders
  ReaderFailure fault;  // for capture dates
  // For DatesGivenUp: the failures in a row; for DestinationFull: the files left.
  int32_t failures = 0;
};

// Fed every event of one run, in the walk's order.
class ProblemList {
 public:
  void Note(const RunEvent& event);
  const std::vector<RunProblem>& Problems() const { return problems_; }

 private:
  std::string met_;  // the source entry the walk met last
  // A date that could not be read is followed by what became of its file: that event
  // gives the problem its target.
  bool awaits_target_ = false;
  std::size_t awaiting_ = 0;  // the problem that waits for it
  std::vector<RunProblem> problems_;
};
