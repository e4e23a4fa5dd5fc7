// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunProblems.h"

#include "RunTexts.h"

namespace {

using Kind = RunEvent::Kind;

// The problem lines of the run's texts, and the files whose month came from their time
// because the reader failed on them: sorted, but perhaps not into the month asked.
bool IsListed(const RunEvent& event) {
  return IsProblem(event) || event.kind == Kind::DateUnreadable;
}

// An event about the accepted file the walk met last, naming its target.
bool NamesTarget(Kind kind) {
  switch (kind) {
    case Kind::Copied:
    case Kind::WouldCopy:
    case Kind::AlreadyThere:
    case Kind::SortedElsewhere:
    case Kind::Conflict:
    case Kind::WouldConflict:
    case Kind::Failed:
    case Kind::WouldFail:
    case Kind::Interrupted: return true;
    default: return false;
  }
}

}  // namespace

void ProblemList::Note(const RunEvent& event) {
  if (event.kind == Kind::Met) {
    met_.assign(event.path);
    awaits_target_ = false;
    return;
  }
  if (awaits_target_ && NamesTarget(event.kind)) {
    problems_[awaiting_].target.assign(event.path);
    awaits_target_ = false;
  }
  if (!IsListed(event)) return;
  RunProblem& problem = problems_.emplace_back();
  problem.kind = event.kind;
  problem.error = event.error;
  problem.fault = event.fault;
  switch (event.kind) {
    case Kind::DatesGivenUp:
    case Kind::DestinationFull: problem.failures = event.number; break;
    // Their path is the folder or the file itself.
    case Kind::FolderUnreadable: problem.source.assign(event.path); break;
    case Kind::DateUnreadable:
      problem.source.assign(event.path);
      awaits_target_ = true;
      awaiting_ = problems_.size() - 1;
      break;
    // Told once the walk is over, of the copy alone.
    case Kind::ChecksumLeftOut: problem.target.assign(event.path); break;
    default:
      problem.source = met_;
      // A file that failed before it had a target is named by its own path.
      if (event.path != met_) problem.target.assign(event.path);
      break;
  }
}
