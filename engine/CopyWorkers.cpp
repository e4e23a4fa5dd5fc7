// SPDX-License-Identifier: GPL-3.0-or-later
#include "CopyWorkers.h"

#include <chrono>

CopyWorkers::CopyWorkers(int threads, std::size_t capacity, const std::atomic<bool>* stop)
    : capacity_(capacity), stop_(stop) {
  platform::PrepareCopies();
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

CopyWorkers::~CopyWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void CopyWorkers::Submit(const std::shared_ptr<CopyJob>& job) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return unfinished_ < capacity_; });
  waiting_.push_back(job);
  ++unfinished_;
  lock.unlock();
  changed_.notify_all();
}

bool CopyWorkers::WaitFor(const CopyJob& job, uint32_t ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&job] { return job.done; });
}

bool CopyWorkers::WaitForRoom(uint32_t ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(ms),
                           [this] { return unfinished_ < capacity_; });
}

bool CopyWorkers::IsDone(const CopyJob& job) {
  std::lock_guard<std::mutex> lock(mutex_);
  return job.done;
}

void CopyWorkers::Work() {
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Jobs already handed over are finished even when closing: a copy is never dropped.
    changed_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
    if (waiting_.empty()) return;
    const std::shared_ptr<CopyJob> job = waiting_.front();
    waiting_.pop_front();
    lock.unlock();

    int error = 0;
    uint64_t bytes = 0;
    uint64_t hash = 0;
    const platform::CopyResult result =
        platform::CopyNew(*job->source_folder, job->source_name, *job->folder, job->name,
                          error, stop_, &bytes, job->verify ? &hash : nullptr);

    lock.lock();
    job->result = result;
    job->error = error;
    job->bytes = bytes;
    job->hash = hash;
    job->done = true;
    --unfinished_;
    lock.unlock();
    changed_.notify_all();
  }
}
