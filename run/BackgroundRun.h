// SPDX-License-Identifier: GPL-3.0-or-later
// A run whose preparation, walk and finish go on a thread of their own, so that the front
// end that started it keeps answering. The preparation (the checks, the start of the
// capture-date reader, the destination made, the censuses and the space check) reports
// back; the front end asks its questions on its own thread, then launches the walk on
// the same thread: a date helper ends with the thread that started it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "Filter.h"
#include "RunDriver.h"
#include "RunRelay.h"
#include "SpaceNeeded.h"

class BackgroundRun {
 public:
  // What the preparation found.
  struct Preparation {
    Refusal refusal;           // the run may not go
    bool space_said = false;  // `space` was learnt (see RunDriver::Space)
    SpaceFigures space;
  };

  // The walk gets its own copy of `filter`, and `suffix` as the first one of the view.
  BackgroundRun(RunParams params, RunState& state, const FilterState& filter, std::string suffix);
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;
  // Gives up a preparation, stops a walk still going, and waits for either.
  ~BackgroundRun();

  RunDriver& Driver() { return driver_; }
  RunRelay& Relay() { return relay_; }

  // Starts the run and learns the space on a new thread; `prepared` is called on that
  // thread once Prepared() has the answer. The thread then waits for Launch, or for the
  // run to be dropped.
  void Prepare(std::function<void()> prepared);
  // Waits for the preparation; what it found.
  const Preparation& Prepared();
  // The run is not to go on: a preparation under way stops before it creates the
  // destination when it still can. Any thread.
  void Cancel() { cancelled_ = true; }
  bool Cancelled() const { return cancelled_; }

  // Walks and finishes on the preparation's thread, after Prepared(), or on a new one
  // when there was none; `ended` is called on that thread once the outcome is there.
  void Launch(std::function<void()> ended);
  // Waits for the thread; the outcome of the run.
  RunOutcome Join();
  // The walk's filter, with the extensions it met; only once joined.
  const FilterState& WalkFilter() const { return filter_; }

 private:
  RunState& state_;
  FilterState filter_;
  RunRelay relay_;
  RunDriver driver_;
  // Lets a preparation's thread go on: to walk when `ended_` is set, else to end.
  void Release();
  void WalkAndFinish();

  std::atomic<bool> cancelled_{false};
  std::mutex lock_;
  std::condition_variable told_;
  bool prepared_said_ = false;  // under lock_
  bool released_ = false;       // under lock_
  std::function<void()> ended_;  // set before the release, when the walk is to go
  Preparation prepared_;
  RunOutcome outcome_;
  std::thread thread_;
};
