// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackgroundRun.h"

BackgroundRun::BackgroundRun(RunParams params, RunState& state, const FilterState& filter,
                             std::string suffix)
    : state_(state),
      filter_(filter),
      relay_(std::move(suffix), filter_),
      driver_(std::move(params), state, filter_, relay_) {
  driver_.CancelledBy(cancelled_);
}

BackgroundRun::~BackgroundRun() {
  if (!thread_.joinable()) return;
  cancelled_ = true;
  state_.RequestStop();
  thread_.join();
}

void BackgroundRun::Prepare(std::function<void()> prepared) {
  // Prepared in the platform environment of the thread that asks, as the run is.
  thread_ = std::thread([this, prepared = std::move(prepared), env = platform::InstalledEnv()] {
    const platform::ScopedEnv scope(env);
    // The reader of capture dates may take seconds to start, and a census walks a
    // whole card.
    prepared_.refusal = driver_.Start();
    if (!prepared_.refusal && !cancelled_)
      prepared_.space_said = driver_.Space(prepared_.space) == 0;
    prepared();
  });
}

const BackgroundRun::Preparation& BackgroundRun::Prepared() {
  if (thread_.joinable()) thread_.join();
  return prepared_;
}

void BackgroundRun::Launch(std::function<void()> ended) {
  if (thread_.joinable()) thread_.join();
  // The run works in the platform environment of the thread that launches it.
  thread_ = std::thread([this, ended = std::move(ended), env = platform::InstalledEnv()] {
    const platform::ScopedEnv scope(env);
    driver_.Walk();
    // The flush to a slow card and the census after take time of their own.
    outcome_ = driver_.Finish();
    ended();
  });
}

RunOutcome BackgroundRun::Join() {
  if (thread_.joinable()) thread_.join();
  return outcome_;
}
