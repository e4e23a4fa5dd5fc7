// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunProblems.h"

namespace {

using Kind = RunEvent::Kind;

bool IsProblem(Kind kind) {
  switch (kind) {
    case Kind::Conflict:
    case Kind::WouldConflict:
    case Kind::Failed:
    case Kind::WouldFail:
    case Kind::FolderUnreadable:
    case Kind::DateUnreadable:
    case Kind::DatesGivenUp: return true;
    default: return false;
  }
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
    problems_.back().target.assign(event.path);
    awaits_target_ = false;
  }
  if (!IsProblem(event.kind)) return;
  RunProblem& problem = problems_.emplace_back();
  problem.kind = event.kind;
  problem.error = event.error;
  problem.fault = event.fault;
  switch (event.kind) {
    case Kind::DatesGivenUp: problem.failures = event.number; break;
    // Their path is the folder or the file itself.
    case Kind::FolderUnreadable: problem.source.assign(event.path); break;
    case Kind::DateUnreadable:
      problem.source.assign(event.path);
      awaits_target_ = true;
      break;
    default:
      problem.source = met_;
      // A file that failed before it had a target is named by its own path.
      if (event.path != met_) problem.target.assign(event.path);
      break;
  }
}
