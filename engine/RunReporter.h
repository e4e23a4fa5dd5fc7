// SPDX-License-Identifier: GPL-3.0-or-later
// The events of a run, told in the order of the walk: what the walk met after a copy
// still under way waits for that copy's outcome, and the counts move with the lines.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CopyQueue.h"
#include "RunEvent.h"

struct RunState;
class SortView;

class RunReporter {
 public:
  // What becomes of a copy done, and the event said of its file before it: told when
  // its turn comes.
  using Outcome = std::function<void(const CopyJob& job, const RunEvent& said)>;

  RunReporter(RunState& state, SortView& view, CopyQueue& copies, bool dry)
      : state_(state), view_(view), copies_(copies), dry_(dry) {}
  void OnDone(Outcome outcome) { outcome_ = std::move(outcome); }

  // Where the current file's month came from, when it is said: what its copy event
  // starts from.
  RunEvent said;

  // Tells `event` after everything the walk met before it.
  void Say(const RunEvent& event);
  // Tells `event` at once (`now`, while the pending events are settled), or as Say does.
  void Tell(const RunEvent& event, bool now);
  // Keeps the place of `job` in the lines, with where its month came from.
  void Hold(const std::shared_ptr<CopyJob>& job);
  // Shows what is ready at the head of the pending lines; with `all`, waits for it all.
  void Settle(bool all);

  // The lines of a file and their counts; `now` while the pending lines are settled.
  void AlreadyThere(int32_t processed, const std::string& target, bool now = false);
  void Conflict(int32_t processed, const std::string& target, bool now = false);
  void Failed(int32_t processed, const std::string& target, int error, bool now);
  void Copied(const CopyJob& job, const RunEvent& said);
  void Interrupted(const CopyJob& job);
  // Whether the destination is full: the walk only counts what is left.
  bool full() const { return full_; }
  // Says, once the walk is over, what it left: the files a full destination kept out,
  // the verified copies the checksum list could not name.
  void SayLeftOut(const std::vector<std::string>& checksums_left_out);

 private:
  // An event held back behind an earlier copy, with the path it shows; or the place of
  // a copy whose outcome is not known yet, with where its month came from.
  struct Pending {
    RunEvent event;
    std::string path;
    std::shared_ptr<CopyJob> job;
  };
  // Whether `error` says the destination is full, which no later copy can help.
  static bool MeansFull(int error);

  RunState& state_;
  SortView& view_;
  CopyQueue& copies_;
  const bool dry_;
  Outcome outcome_;
  bool full_ = false;
  std::deque<Pending> pending_;
};
