// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackgroundRun.h"

BackgroundRun::BackgroundRun(RunParams params, RunState& state, const FilterState& filter,
                             std::string suffix)
    : state_(state),
      filter_(filter),
      relay_(std::move(suffix), filter_),
      driver_(std::move(params), state, filter_, relay_) {}

BackgroundRun::~BackgroundRun() {
  if (!thread_.joinable()) return;
  state_.RequestStop();
  thread_.join();
}

void BackgroundRun::Launch(std::function<void()> ended) {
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
