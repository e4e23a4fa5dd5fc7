// SPDX-License-Identifier: GPL-3.0-or-later
// The copies of a run: handed to the workers while the walk goes on, and shown in the
// order of the walk once they are done.
#include "SortWalk.h"
#include "TakenName.h"
#include "Util.h"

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

// A copy to the same name still under way decides as a finished one would have; so
// does one to a name that differs only in letter case, which FAT and exFAT take for the
// same name: the first file met wins there, as it would one copy at a time.
void SortRun::WaitForCopyTo(const std::string& target) {
  if (const auto copying = copying_.find(platform::CaseBlindKey(target)); copying != copying_.end()) {
    const std::shared_ptr<CopyJob> earlier = copying->second;
    Await([&](uint32_t ms) { return workers_->WaitFor(*earlier, ms); });
  }
}
void SortRun::StartCopy(const FileMet& file, const Decision& decision) {
  const std::shared_ptr<CopyJob> job =
      Hand(file, NameNumber(file.name, decision.number), decision.target, decision.number, nullptr);
  const std::string key = platform::CaseBlindKey(decision.target);
  made_.insert(std::hash<std::string>()(key));
  copying_[key] = job;
}
bool SortRun::MadeHere(const std::string& target) const {
  return made_.count(std::hash<std::string>()(platform::CaseBlindKey(target))) != 0;
}
// A name taken by a file that an earlier run most likely copied: the look at both files
// goes to the copy threads, so that a run over a complete destination keeps both cores
// busy. Its answer is judged when its turn comes to be shown; only where nothing the walk
// does meanwhile can change that answer (no numbered names, no other months to look in).
// A verified run proves a file found there by all its bytes, on the walk's thread.
bool SortRun::CanSampleLater() const { return !keep_both_ && sorted_ == nullptr && !verify_; }
bool SortRun::SampleLater(const FileMet& file, const std::string& name, const std::string& target,
                          const std::shared_ptr<platform::ReadOnlyFile>& taken) {
  // A file this run put there is judged by all its bytes, at once.
  if (!CanSampleLater() || MadeHere(target)) return false;
  Hand(file, name, target, 1, taken);
  return true;
}
std::shared_ptr<CopyJob> SortRun::Hand(const FileMet& file, std::string name,
                                       const std::string& target, int number,
                                       const std::shared_ptr<platform::ReadOnlyFile>& taken) {
  auto job = std::make_shared<CopyJob>();
  job->source_folder = file.folder;
  job->source_name = file.name;
  job->folder = file.month;
  job->name = std::move(name);
  job->target = target;
  job->number = number;
  job->processed = state_.ProcessedCount;
  job->verify = verify_;
  // Set before the job is handed over: a copy thread reads it from then on.
  job->sample_only = taken != nullptr;
  job->taken = taken;
  if (!workers_) {
    // A verified copy waits twice on the device, for its write and for its read back:
    // more of them at once keep the device busy instead.
    workers_ = std::make_unique<CopyWorkers>(verify_ ? kVerifiedThreads : CopyThreads(),
                                             verify_ ? 4 * kCopiesInFlight : kCopiesInFlight,
                                             &state_.StopRequested);
  }
  Await([&](uint32_t ms) { return workers_->WaitForRoom(ms); });
  workers_->Submit(job);
  pending_.emplace_back().event = said_;
  pending_.back().job = job;
  return job;
}
void SortRun::Say(const RunEvent& event) {
  if (pending_.empty()) {
    view_.Tell(event);
  } else {
    // Held with its own copy of the path, which the caller's string may not outlive.
    Pending& held = pending_.emplace_back();
    held.event = event;
    held.path = event.path;
    held.event.path = held.path;
  }
}
void SortRun::Tell(const RunEvent& event, bool now) {
  if (now) {
    view_.Tell(event);
  } else {
    Say(event);
  }
}
void SortRun::AlreadyThere(int32_t processed, const std::string& target, bool now) {
  ++state_.AlreadyThereCount;
  if (view_.SaysAlreadyThere())
    Tell(RunEvent::OfFile(RunEvent::Kind::AlreadyThere, processed, target), now);
}
void SortRun::Settle(bool all) {
  while (!pending_.empty()) {
    if (const std::shared_ptr<CopyJob> job = pending_.front().job) {
      if (!workers_->IsDone(*job)) {
        if (!all) return;
        // The pumps while waiting settle what is ready, this job included: look again.
        Await([&](uint32_t ms) { return workers_->WaitFor(*job, ms); });
        continue;
      }
      Report(*job, pending_.front().event);
      if (const auto copying = copying_.find(platform::CaseBlindKey(job->target));
          copying != copying_.end() && copying->second == job)
        copying_.erase(copying);
    } else {
      view_.Tell(pending_.front().event);
    }
    pending_.pop_front();
  }
}
void SortRun::Report(const CopyJob& job, const RunEvent& said) {
  if (job.sample_only) return Resolve(job, Judged(job), said);
  switch (job.result) {
    case platform::CopyResult::Copied:
      ++state_.CopiedCount;
      state_.BytesCopied += job.bytes;
      view_.ShowCopied(state_.CopiedCount);
      view_.ShowBytesCopied(state_.BytesCopied);
      if (job.verify) NoteChecksum(job.target, job.hash);
      return view_.Tell(said.As(RunEvent::Kind::Copied, job.processed, job.target));
    case platform::CopyResult::TargetExists: {
      // The name was taken since the look before the copy, by another program, or by a
      // name the file system takes for this one: left alone, and said when it is another
      // file, which only its bytes can tell.
      bool same = false;
      const int error = SameContent(*job.source_folder, job.source_name, *job.folder, job.name,
                                    job.target, same);
      return Resolve(job, Compared(error, same), said);
    }
    case platform::CopyResult::Failed:
      return Failed(job.processed, job.target, job.error, true);
    case platform::CopyResult::Cancelled:  // the user asked for it: not a failure
      state_.StoppedShort = true;
      return view_.Tell(RunEvent::OfFile(RunEvent::Kind::Interrupted, job.processed, job.target));
  }
}
Look SortRun::Judged(const CopyJob& sampled) {
  bool same = false;
  int error = sampled.error;
  if (error == 0 && !SampleDecides(sampled.sample, [&]() { return TimeStep(*sampled.folder); }, same))
    error = platform::SameBytes(*sampled.source_folder, sampled.source_name, *sampled.folder,
                                sampled.name, same);
  return Compared(error, same);
}
// Done here, one at a time: a name taken under a copy is rare, and the walk's other
// copies keep their order meanwhile. Each number found taken is judged as the first
// name was: the same file ends the search, another one goes on to the next number.
void SortRun::Resolve(const CopyJob& job, const Look& first, const RunEvent& said) {
  const std::string_view prefix(job.target.data(), job.target.size() - job.name.size());
  CopyJob next;  // the copy to a next number, once there is one
  const auto look = [&](const std::string& name, const std::string& target, int number) {
    if (number == job.number) return first;
    if (next.target.empty()) {
      next = job;
      next.sample_only = false;
    }
    next.name = name;
    next.target = target;
    next.result = platform::CopyNew(*next.source_folder, next.source_name, *next.folder,
                                    next.name, next.error, &state_.StopRequested, &next.bytes,
                                    next.verify ? &next.hash : nullptr);
    if (next.result == platform::CopyResult::Copied)
      made_.insert(std::hash<std::string>()(platform::CaseBlindKey(next.target)));
    if (next.result != platform::CopyResult::TargetExists) return Look{};
    bool same = false;
    const int error = SameContent(*next.source_folder, next.source_name, *next.folder, next.name,
                                  next.target, same);
    return Compared(error, same);
  };
  const Decision decision = NextName(job.source_name, prefix, job.number, keep_both_, look,
                                     [](std::string&) { return false; });
  switch (decision.verdict) {
    case Verdict::Copy:
      return Report(next, said);
    case Verdict::AlreadyThere:
      return AlreadyThere(job.processed, decision.target, true);
    case Verdict::Conflict:
      return Conflict(job.processed, decision.target, true);
    case Verdict::Failure:
      return Failed(job.processed, decision.target, decision.error, true);
    case Verdict::SortedElsewhere:
    case Verdict::Later:
      return;
  }
}
