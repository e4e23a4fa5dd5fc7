// SPDX-License-Identifier: GPL-3.0-or-later
#include "WriteBehind.h"

WriteBehind::WriteBehind(const platform::Folder& folder, std::chrono::milliseconds period)
    : folder_(folder),
      period_(period),
      thread_([this, env = platform::InstalledEnv()] {
        const platform::ScopedEnv scope(env);  // the run's, whose flushes these are
        Run();
      }) {}

int WriteBehind::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  return error_;
}

void WriteBehind::Run() {
  // error_ is read by Finish only after the join.
  std::unique_lock<std::mutex> lock(mutex_);
  while (!wake_.wait_for(lock, period_, [this] { return done_; })) {
    lock.unlock();
    const int error = platform::FlushFileSystem(folder_);
    lock.lock();
    if (error_ == 0) error_ = error;
  }
}
