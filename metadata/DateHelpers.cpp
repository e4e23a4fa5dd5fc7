// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateHelpers.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "HelperClock.h"
#include "MediaKinds.h"

using namespace helper_clock;

namespace {

// Files opened ahead of the walk: a request being read by each helper, one waiting
// behind it, and one being gathered.
constexpr std::size_t kAheadPerHelper = 3 * kFilesPerRequest;

std::string KeyOf(const platform::Folder& folder, const std::string& name) {
  return folder.path() + '\n' + name;
}

}  // namespace

HelperDateReader::HelperDateReader(std::string program, int helpers, HelperLimits limits)
    : program_(std::move(program)), limits_(limits), failures_(limits) {
  for (int i = 0; i < helpers; ++i) workers_.push_back(std::make_unique<HelperWorker>());
}

DateRequest& HelperDateReader::Ask(const platform::Folder& folder, const std::string& name) {
  const std::string key = KeyOf(folder, name);
  if (const auto found = requests_.find(key); found != requests_.end()) return *found->second;
  auto request = std::make_unique<DateRequest>();
  request->number = ++numbers_;
  request->name = name;
  // A file that cannot hold a date, or that cannot be opened, is never handed over: the
  // usual rule decides, as for a file without a date.
  if (MediaKindOf(name) == MediaKind::None) {
    Finish(*request, DateRead::None);
  } else if (failures_.GivenUp()) {
    Finish(*request, DateRead::Unreadable, {ReaderFault::GivenUp});
  } else if (request->file.Open(folder, name) != 0) {
    Finish(*request, DateRead::None);
  } else if (MediaKindOf(name) == MediaKind::Video) {
    request->video = true;
    videos_asked_ = true;
  }
  requests_[key] = request.get();
  waiting_.push_back(std::move(request));
  return *waiting_.back();
}

bool HelperDateReader::Prefetch(const platform::Folder& folder, const std::string& name) {
  if (requests_.size() >= workers_.size() * kAheadPerHelper) return false;
  Ask(folder, name);
  Dispatch(false);
  return true;
}

bool HelperDateReader::Ready(const platform::Folder& folder, const std::string& name, uint32_t ms) {
  DateRequest& request = Ask(folder, name);
  const uint32_t start = platform::Ticks();
  waiting_since_ = start;
  for (;;) {
    // Answers that came make room for more files: taken when the walk has few dates
    // left in hand, and then once a tick at the most, since a look at a socket is a
    // system call that mostly finds nothing yet.
    const bool few_left = done_ <= static_cast<int>(kFilesPerRequest);
    if (!request.done || (few_left && platform::Ticks() != collected_at_)) {
      Collect();
      collected_at_ = platform::Ticks();
    }
    Dispatch(!request.handed && !request.done);
    if (request.done) return true;
    const uint32_t left = Left(start, ms);
    if (left == 0) return false;
    std::vector<const platform::Helper*> running;
    for (const auto& worker : workers_) {
      if (worker->helper.running()) running.push_back(&worker->helper);
    }
    // Woken by any answer, and at the latest when a helper's time is up; a stop asked
    // meanwhile goes back to the walk at once. With none running, a start has just
    // failed: the next round tries again, or gives up.
    if (!running.empty() && platform::Helper::WaitForAny(running, std::min(left, NextDeadline())))
      return false;
  }
}

DateRead HelperDateReader::CaptureMonth(const platform::Folder& folder, const std::string& name,
                                        int& year, int& month, DateOrigin& origin,
                                        ReaderFailure& why) {
  while (!Ready(folder, name, limits_.file_ms)) {
  }
  const auto found = requests_.find(KeyOf(folder, name));
  DateRequest& request = *found->second;
  DateRead result = request.result;
  why = request.why;
  if (result == DateRead::Found) {
    const DateText& date = request.answer.date;
    origin = request.answer.origin;
    if (!CaptureMonthOf(date, year, month)) result = DateRead::None;
  }
  requests_.erase(found);
  --done_;
  waiting_.erase(std::find_if(waiting_.begin(), waiting_.end(), [&request](const auto& waiting) {
    return waiting.get() == &request;
  }));
  return result;
}

bool HelperDateReader::Usable(const std::atomic<bool>& stop, ReaderFailure& why) {
  HelperWorker& worker = *workers_.front();
  if (!StartHelper(worker)) {
    why = failed_;
    return false;
  }
  while (worker.helper.running() && !worker.ready) {
    if (stop) {  // it woke the wait (WakeWaits), or wakes the next one
      worker.helper.Kill();
      why = {};
      return false;
    }
    platform::Helper::WaitForAny({&worker.helper}, worker.Deadline(limits_, after_hang_));
    Drain(worker);
    if (worker.helper.running()) CheckTime(worker);
  }
  why = worker.ready ? ReaderFailure() : failed_;
  return worker.ready;
}

HelperWorker* HelperDateReader::Choose(bool partial, bool video) {
  // Another helper costs a start that loads every reader library: it is started when
  // the walk waits for a file that none of those running could take, or for the first.
  const bool start =
      partial || std::none_of(workers_.begin(), workers_.end(),
                              [](const auto& worker) { return worker->helper.running(); });
  HelperWorker* chosen = nullptr;
  for (const auto& each : workers_) {
    HelperWorker& worker = *each;
    if (worker.Retiring(limits_)) {
      // Started afresh once it has answered for what it holds.
      if (!worker.queue.empty()) continue;
      worker.helper.Kill();
    }
    if (!start && !worker.helper.running()) continue;
    if (video && worker.helper.running() && !worker.videos && !worker.queue.empty()) continue;
    // A request being read, and one waiting behind it; a helper that has not answered
    // yet, one file.
    if (worker.queue.size() > (worker.batch > 1 ? worker.batch : 0)) continue;
    if (chosen == nullptr || worker.queue.size() < chosen->queue.size()) chosen = &worker;
  }
  return chosen;
}

void HelperDateReader::Dispatch(bool partial) {
  if (failures_.GivenUp()) return;
  std::vector<DateRequest*> left;
  for (const auto& waiting : waiting_) {
    if (!waiting->done && !waiting->handed) left.push_back(waiting.get());
  }
  for (std::size_t next = 0; next < left.size();) {
    HelperWorker* worker = Choose(partial, left[next]->video);
    if (worker == nullptr) return;
    // A file among those a helper failed on, which of them unknown, goes alone to a
    // helper with nothing else in hand, so that a second failure is its own.
    const bool alone = left[next]->suspect;
    if (alone && !worker->queue.empty()) return;
    // Idle, and reading photos only: started afresh, with the video reader.
    if (left[next]->video && !worker->videos) worker->helper.Kill();
    if (!worker->helper.running() && !StartHelper(*worker)) return;
    std::size_t count = 1;
    while (!alone && count < worker->batch && next + count < left.size() &&
           !left[next + count]->suspect && (worker->videos || !left[next + count]->video))
      ++count;
    if (!alone && !partial && count < worker->batch) return;
    if (!HandOver(*worker, {left.begin() + static_cast<std::ptrdiff_t>(next),
                            left.begin() + static_cast<std::ptrdiff_t>(next + count)}))
      return;
    next += count;
  }
}

bool HelperDateReader::StartHelper(HelperWorker& worker) {
  if (const int error = worker.Start(program_, videos_asked_)) {
    Fail(worker, {ReaderFault::CannotStart, error}, false);
    return false;
  }
  ++starts_;
  return true;
}

bool HelperDateReader::HandOver(HelperWorker& worker, const std::vector<DateRequest*>& batch) {
  if (worker.HandOver(batch) != 0) {
    // Gone: what it said before it went tells whether it was ready, and on which file
    // it stopped.
    Drain(worker);
    if (worker.helper.running()) Fail(worker, {ReaderFault::StoppedOnFile}, worker.ready);
    return false;
  }
  ++requests_sent_;
  return true;
}

void HelperDateReader::Collect() {
  for (const auto& each : workers_) {
    HelperWorker& worker = *each;
    Drain(worker);
    if (worker.helper.running()) CheckTime(worker);
  }
}

void HelperDateReader::Drain(HelperWorker& worker) {
  while (worker.helper.running()) {
    std::string bytes;
    const int error = worker.helper.Receive(bytes);
    if (error == EAGAIN) return;
    if (error == 0) {
      Hear(worker, bytes);
    } else {
      const bool reading = worker.ready && !worker.queue.empty();
      Fail(worker, {worker.ready ? ReaderFault::StoppedOnFile : ReaderFault::StoppedAtStart},
           reading);
    }
  }
}

void HelperDateReader::Hear(HelperWorker& worker, const std::string& bytes) {
  const bool started = worker.ready;
  std::vector<DateAnswer> answers;
  const HelperWorker::Heard heard = worker.Hear(bytes, answers);
  if (heard == HelperWorker::Heard::Ready) return;
  if (heard == HelperWorker::Heard::Nonsense)
    return Fail(worker, {ReaderFault::Nonsense}, started && !worker.queue.empty());
  const bool slow = worker.Slow(waiting_since_, limits_.slow_ms);
  for (const DateAnswer& answer : answers) {
    DateRequest& request = *worker.queue.front();
    worker.queue.pop_front();
    request.answer = answer;
    Finish(request, answer.found ? DateRead::Found : DateRead::None);
    failures_.FileRead();
  }
  worker.Answered();
  after_hang_ = false;
  if (slow) return Count({ReaderFault::Slow}, true);
  failures_.Answered();
}

uint32_t HelperDateReader::NextDeadline() const {
  uint32_t next = std::numeric_limits<uint32_t>::max();
  for (const auto& worker : workers_) next = std::min(next, worker->Deadline(limits_, after_hang_));
  return next;
}

void HelperDateReader::CheckTime(HelperWorker& worker) {
  if (worker.Deadline(limits_, after_hang_) != 0) return;
  if (!worker.ready) return Fail(worker, {ReaderFault::NotReady}, false);
  after_hang_ = true;
  Fail(worker, {ReaderFault::Hung}, true);
}

void HelperDateReader::Finish(DateRequest& request, DateRead result, ReaderFailure why) {
  request.End(result, why);
  ++done_;
}

void HelperDateReader::Fail(HelperWorker& worker, ReaderFailure why, bool on_file) {
  // Started again for the next file, with nothing of this one's state.
  worker.helper.Kill();
  worker.ready = false;
  failed_ = why;
  std::deque<DateRequest*> queue;
  queue.swap(worker.queue);
  if (on_file && queue.size() == 1) {
    Finish(*queue.front(), DateRead::Unreadable, why);
    queue.pop_front();
  } else if (on_file) {
    // It was reading one of several files, which one unknown: each is tried again
    // alone, and only a failure then counts.
    for (DateRequest* request : queue) request->suspect = true;
    for (DateRequest* request : queue) request->handed = false;
    return;
  }
  // Never started on: the next helper takes them.
  for (DateRequest* request : queue) request->handed = false;
  if (on_file) failures_.FileRead();
  Count(why, on_file);
}

void HelperDateReader::Count(ReaderFailure why, bool on_file) {
  failed_ = why;
  if (!failures_.Count(why, on_file)) return;
  for (const auto& worker : workers_) {
    worker->helper.Kill();
    worker->queue.clear();
    worker->ready = false;
  }
  for (const auto& request : waiting_) {
    if (!request->done) Finish(*request, DateRead::Unreadable, {ReaderFault::GivenUp});
  }
}
