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
  Release();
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
    {
      const std::lock_guard<std::mutex> hold(lock_);
      prepared_said_ = true;
    }
    told_.notify_all();
    prepared();
    std::unique_lock<std::mutex> hold(lock_);
    told_.wait(hold, [this] { return released_; });
    hold.unlock();
    if (ended_) WalkAndFinish();
  });
}

const BackgroundRun::Preparation& BackgroundRun::Prepared() {
  std::unique_lock<std::mutex> hold(lock_);
  told_.wait(hold, [this] { return prepared_said_ || !thread_.joinable(); });
  return prepared_;
}

void BackgroundRun::Release() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    released_ = true;
  }
  told_.notify_all();
}

void BackgroundRun::Launch(std::function<void()> ended) {
  ended_ = std::move(ended);
  if (thread_.joinable()) return Release();
  // The run works in the platform environment of the thread that launches it.
  thread_ = std::thread([this, env = platform::InstalledEnv()] {
    const platform::ScopedEnv scope(env);
    WalkAndFinish();
  });
}

void BackgroundRun::WalkAndFinish() {
  driver_.Walk();
  // The flush to a slow card and the census after take time of their own.
  outcome_ = driver_.Finish();
  ended_();
}

RunOutcome BackgroundRun::Join() {
  if (thread_.joinable()) {
    Release();
    thread_.join();
  }
  return outcome_;
}
