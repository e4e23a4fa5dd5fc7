// SPDX-License-Identifier: GPL-3.0-or-later
#include "CopyQueue.h"

#include <thread>

namespace {

// Copies under way or waiting: enough to keep the workers busy, few enough that a stop
// waits only for a moment.
constexpr std::size_t kCopiesInFlight = 16;
constexpr int kVerifiedThreads = 16;

int CopyThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores < 2 ? 2 : cores > 4 ? 4 : static_cast<int>(cores);
}

}  // namespace

std::shared_ptr<CopyJob> CopyQueue::Hand(const FileMet& file, std::string name,
                                         const std::string& target, int number,
                                         int32_t processed,
                                         const std::shared_ptr<platform::ReadOnlyFile>& taken) {
  auto job = std::make_shared<CopyJob>();
  job->source_folder = file.folder;
  job->source_name = file.name;
  job->folder = file.month;
  job->name = std::move(name);
  job->target = target;
  job->number = number;
  job->processed = processed;
  job->verify = verify_;
  // Set before the job is handed over: a copy thread reads it from then on.
  job->sample_only = taken != nullptr;
  job->taken = taken;
  if (!workers_) {
    // A verified copy waits twice on the device, for its write and for its read back:
    // more of them at once keep the device busy instead.
    workers_ = std::make_unique<CopyWorkers>(verify_ ? kVerifiedThreads : CopyThreads(),
                                             verify_ ? 4 * kCopiesInFlight : kCopiesInFlight,
                                             &stop_);
  }
  await_([&](uint32_t ms) { return workers_->WaitForRoom(ms); });
  workers_->Submit(job);
  return job;
}

void CopyQueue::Copying(const std::shared_ptr<CopyJob>& job) {
  copying_[platform::CaseBlindKey(job->target)] = job;
}

void CopyQueue::WaitForCopyTo(const std::string& target) {
  if (const auto copying = copying_.find(platform::CaseBlindKey(target)); copying != copying_.end()) {
    const std::shared_ptr<CopyJob> earlier = copying->second;
    await_([&](uint32_t ms) { return workers_->WaitFor(*earlier, ms); });
  }
}

void CopyQueue::WaitUntilDone(const CopyJob& job) {
  await_([&](uint32_t ms) { return workers_->WaitFor(job, ms); });
}

void CopyQueue::Settled(const CopyJob& job) {
  if (const auto copying = copying_.find(platform::CaseBlindKey(job.target));
      copying != copying_.end() && copying->second.get() == &job)
    copying_.erase(copying);
}
