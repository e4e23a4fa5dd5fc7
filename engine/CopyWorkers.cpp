// SPDX-License-Identifier: GPL-3.0-or-later
#include "CopyWorkers.h"

#include <chrono>

CopyWorkers::CopyWorkers(int threads, std::size_t capacity, const std::atomic<bool>* stop)
    : capacity_(capacity), stop_(stop) {
  platform::PrepareCopies();
  // The copies run in the environment of the run that makes them.
  for (int i = 0; i < threads; ++i)
    threads_.emplace_back([this, env = platform::InstalledEnv()] {
      const platform::ScopedEnv scope(env);
      Work();
    });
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
  if (unfinished_ >= capacity_) Kick();
  room_waiter_ = true;
  changed_.wait(lock, [this] { return unfinished_ < capacity_; });
  room_waiter_ = false;
  waiting_.push_back(job);
  ++unfinished_;
  // A look at two files takes less time than waking a thread: idle threads are woken for
  // a few of them at once, or when the walk is about to wait (Kick).
  const bool wake = idle_ > 0 && (!job->sample_only || waiting_.size() >= kWakeBatch);
  lock.unlock();
  if (wake) changed_.notify_all();
}

void CopyWorkers::Kick() {
  if (idle_ > 0 && !waiting_.empty()) changed_.notify_all();
}

bool CopyWorkers::WaitFor(const CopyJob& job, uint32_t ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  Kick();
  ++job_waiters_;
  const bool done =
      changed_.wait_for(lock, std::chrono::milliseconds(ms), [&job] { return job.done; });
  --job_waiters_;
  return done;
}

bool CopyWorkers::WaitForRoom(uint32_t ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (unfinished_ < capacity_) return true;
  // Woken once half the queue is done rather than after every job: a job can be as
  // short as a look at two files, and a wake-up for each would cost as much again.
  Kick();
  room_waiter_ = true;
  changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return unfinished_ <= Refill(); });
  room_waiter_ = false;
  return unfinished_ < capacity_;
}

bool CopyWorkers::IsDone(const CopyJob& job) {
  std::lock_guard<std::mutex> lock(mutex_);
  return job.done;
}

void CopyWorkers::Work() {
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Jobs already handed over are finished even when closing: a copy is never dropped.
    ++idle_;
    changed_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
    --idle_;
    if (waiting_.empty()) return;
    const std::shared_ptr<CopyJob> job = waiting_.front();
    waiting_.pop_front();
    lock.unlock();

    int error = 0;
    uint64_t bytes = 0;
    uint64_t hash = 0;
    platform::CopyResult result = platform::CopyResult::Failed;
    if (job->sample_only) {
      // Written by this thread alone until the job is marked done under the lock.
      platform::ReadOnlyFile own;
      error = platform::SampleWith(*job->source_folder, job->source_name, *job->folder,
                                   job->name, job->taken ? *job->taken : own, job->sample);
      // Finished jobs wait their turn to be shown, maybe many behind a long copy.
      job->taken.reset();
    } else {
      result = platform::CopyNew(*job->source_folder, job->source_name, *job->folder,
                                 job->name, error, stop_, &bytes, job->verify ? &hash : nullptr);
    }

    lock.lock();
    job->result = result;
    job->error = error;
    job->bytes = bytes;
    job->hash = hash;
    job->done = true;
    --unfinished_;
    const bool wake = job_waiters_ > 0 || (room_waiter_ && unfinished_ <= Refill());
    lock.unlock();
    if (wake) changed_.notify_all();
  }
}
