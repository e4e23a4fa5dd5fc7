// SPDX-License-Identifier: GPL-3.0-or-later
// A few threads that make the copies while the walk goes on deciding the next files:
// on small files most of the time is spent in the kernel creating and naming files, and
// two copies at once finish in little more than the time of one.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform.h"

struct CopyJob {
  // Both folders are kept open until the copy is done.
  std::shared_ptr<const platform::Folder> source_folder;
  std::string source_name;
  std::shared_ptr<const platform::Folder> folder;
  std::string name;
  std::string target;
  int number = 1;  // 1 for the source's own name, else the number it is kept under
  int32_t processed = 0;  // the processed count when the walk took the file
  bool verify = false;    // read back from the device before it gets its name
  // Only the quick look at the source and the file that already holds the name, for the
  // walk to judge: nothing is written. Done even after a stop, as the walk met the file
  // before it.
  bool sample_only = false;
  platform::Sample sample;
  // The file that holds the name, when the walk found it open; closed once sampled.
  std::shared_ptr<platform::ReadOnlyFile> taken;

  bool done = false;
  platform::CopyResult result = platform::CopyResult::Failed;
  uint64_t bytes = 0;  // the file's length
  uint64_t hash = 0;   // of its bytes, once verified
  int error = 0;
};

class CopyWorkers {
 public:
  // At most `capacity` jobs wait or run at once, so that memory stays small. Once `stop`
  // is set, the copies under way end within a chunk and those waiting do not start: each
  // of them ends as Cancelled (a sample is still read).
  CopyWorkers(int threads, std::size_t capacity, const std::atomic<bool>* stop);
  CopyWorkers(const CopyWorkers&) = delete;
  CopyWorkers& operator=(const CopyWorkers&) = delete;
  // Waits for the copies under way.
  ~CopyWorkers();

  // Hands a job over; waits while the queue is full.
  void Submit(const std::shared_ptr<CopyJob>& job);
  // Waits at most `ms` milliseconds for `job` to be done; returns whether it is.
  bool WaitFor(const CopyJob& job, uint32_t ms);
  // Waits at most `ms` milliseconds for room for one more job; returns whether there is.
  bool WaitForRoom(uint32_t ms);
  // Whether `job` is done, without waiting.
  bool IsDone(const CopyJob& job);

 private:
  void Work();
  // Wakes idle threads for the jobs waiting; with the lock held.
  void Kick();
  static constexpr std::size_t kWakeBatch = 8;
  // How few unfinished jobs wake a walk that waits for room.
  std::size_t Refill() const { return capacity_ / 2; }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<CopyJob>> waiting_;
  std::size_t unfinished_ = 0;
  const std::size_t capacity_;
  const std::atomic<bool>* stop_;
  bool closing_ = false;
  // Who waits, so that a finished job wakes only those it concerns.
  int job_waiters_ = 0;
  int idle_ = 0;  // copy threads waiting for a job
  bool room_waiter_ = false;
  std::vector<std::thread> threads_;
};
