// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunReporter.h"

#include <cerrno>
#include <utility>

#include "RunState.h"

void RunReporter::Say(const RunEvent& event) {
  if (pending_.empty()) {
    view_.Tell(event);
  } else {
    // Held with its own copy of the path, which the caller's string may not outlive.
    Pending& held = pending_.emplace_back();
    held.event = event;
    held.path = event.path;
    held.event.path = held.path;
  }
}

void RunReporter::Tell(const RunEvent& event, bool now) {
  if (now) {
    view_.Tell(event);
  } else {
    Say(event);
  }
}

void RunReporter::Hold(const std::shared_ptr<CopyJob>& job) {
  pending_.emplace_back().event = said;
  pending_.back().job = job;
}

void RunReporter::Settle(bool all) {
  while (!pending_.empty()) {
    if (const std::shared_ptr<CopyJob> job = pending_.front().job) {
      if (!copies_.IsDone(*job)) {
        if (!all) return;
        // The pumps while waiting settle what is ready, this job included: look again.
        copies_.WaitUntilDone(*job);
        continue;
      }
      outcome_(*job, pending_.front().event);
      copies_.Settled(*job);
    } else {
      view_.Tell(pending_.front().event);
    }
    pending_.pop_front();
  }
}

void RunReporter::AlreadyThere(int32_t processed, const std::string& target, bool now) {
  ++state_.AlreadyThereCount;
  if (view_.SaysAlreadyThere())
    Tell(RunEvent::OfFile(RunEvent::Kind::AlreadyThere, processed, target), now);
}

void RunReporter::Conflict(int32_t processed, const std::string& target, bool now) {
  ++state_.ConflictCount;
  const RunEvent::Kind kind = dry_ ? RunEvent::Kind::WouldConflict : RunEvent::Kind::Conflict;
  Tell(RunEvent::OfFile(kind, processed, target), now);
}

void RunReporter::Failed(int32_t processed, const std::string& target, int error, bool now) {
  // Once the destination is full, the copies already under way that fail for it join
  // the files left, told in one line at the end rather than one line each.
  if (!dry_ && MeansFull(error) && std::exchange(full_, true)) {
    ++state_.LeftCount;
    return;
  }
  ++state_.FailedCount;
  const RunEvent::Kind kind = dry_ ? RunEvent::Kind::WouldFail : RunEvent::Kind::Failed;
  Tell(RunEvent::OfFile(kind, processed, target, error), now);
}

void RunReporter::Copied(const CopyJob& job, const RunEvent& said_before) {
  ++state_.CopiedCount;
  state_.BytesCopied += job.bytes;
  view_.ShowCopied(state_.CopiedCount);
  view_.ShowBytesCopied(state_.BytesCopied);
  view_.Tell(said_before.As(RunEvent::Kind::Copied, job.processed, job.target));
}

void RunReporter::Interrupted(const CopyJob& job) {
  state_.StoppedShort = true;  // the user asked for it: not a failure
  view_.Tell(RunEvent::OfFile(RunEvent::Kind::Interrupted, job.processed, job.target));
}

bool RunReporter::MeansFull(int error) {
#ifdef EDQUOT
  if (error == EDQUOT) return true;
#endif
  return error == ENOSPC || error == platform::kQuotaExceeded;
}

void RunReporter::SayLeftOut(const std::vector<std::string>& checksums_left_out) {
  for (const std::string& target : checksums_left_out)
    view_.Tell(RunEvent::About(RunEvent::Kind::ChecksumLeftOut, target));
  // The file that filled the disk has its own failure; this says what came after it.
  if (full_ && state_.LeftCount > 0)
    view_.Tell(RunEvent::OfFile(RunEvent::Kind::DestinationFull, state_.LeftCount, {}));
}
