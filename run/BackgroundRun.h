// SPDX-License-Identifier: GPL-3.0-or-later
// A run whose walk and finish go on a thread of their own, so that the front end that
// started it keeps answering. Start, the space check and the questions stay on the
// front end's thread, before the walk.
#pragma once

#include <functional>
#include <string>
#include <thread>

#include "Filter.h"
#include "RunDriver.h"
#include "RunRelay.h"

class BackgroundRun {
 public:
  // The walk gets its own copy of `filter`, and `suffix` as the first one of the view.
  BackgroundRun(RunParams params, RunState& state, const FilterState& filter, std::string suffix);
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;
  // Stops a walk still going and waits for it.
  ~BackgroundRun();

  RunDriver& Driver() { return driver_; }
  RunRelay& Relay() { return relay_; }

  // Walks and finishes on a new thread; `ended` is called on that thread once the
  // outcome is there.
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
  RunOutcome outcome_;
  std::thread thread_;
};
