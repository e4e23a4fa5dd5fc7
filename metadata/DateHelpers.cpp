// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateHelpers.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <thread>

#include "DateReaders.h"
#include "HelperClock.h"
#include "MediaKinds.h"
#include "platform/Clock.h"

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
    : program_(std::move(program)), limits_(limits) {
  for (int i = 0; i < helpers; ++i) workers_.push_back(std::make_unique<Worker>());
}

HelperDateReader::~HelperDateReader() = default;

HelperDateReader::Request& HelperDateReader::Ask(const platform::Folder& folder,
                                                 const std::string& name) {
  const std::string key = KeyOf(folder, name);
  if (const auto found = requests_.find(key); found != requests_.end()) return *found->second;
  auto request = std::make_unique<Request>();
  request->number = ++numbers_;
  request->name = name;
  // A file that cannot hold a date, or that cannot be opened, is never handed over: the
  // usual rule decides, as for a file without a date.
  if (MediaKindOf(name) == MediaKind::None) {
    Finish(*request, DateRead::None);
  } else if (given_up_) {
    Finish(*request, DateRead::Unreadable, {ReaderFault::GivenUp});
  } else if (request->file.Open(folder, name) != 0) {
    Finish(*request, DateRead::None);
  } else if (MediaKindOf(name) == MediaKind::Video) {
    request->video = true;
    videos_asked_ = true;
  }
  Request& added = *request;
  requests_[key] = &added;
  waiting_.push_back(std::move(request));
  return added;
}

bool HelperDateReader::Prefetch(const platform::Folder& folder, const std::string& name) {
  if (requests_.size() >= workers_.size() * kAheadPerHelper) return false;
  Ask(folder, name);
  Dispatch(false);
  return true;
}

bool HelperDateReader::Ready(const platform::Folder& folder, const std::string& name,
                             uint32_t ms) {
  Request& request = Ask(folder, name);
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
    if (!running.empty() &&
        platform::Helper::WaitForAny(running, std::min(left, NextDeadline())))
      return false;
  }
}

DateRead HelperDateReader::CaptureMonth(const platform::Folder& folder, const std::string& name,
                                        int& year, int& month, DateOrigin& origin,
                                        ReaderFailure& why) {
  while (!Ready(folder, name, limits_.file_ms)) {
  }
  const auto found = requests_.find(KeyOf(folder, name));
  Request& request = *found->second;
  DateRead result = request.result;
  why = request.why;
  if (result == DateRead::Found) {
    const DateText& date = request.answer.date;
    origin = request.answer.origin;
    if (!CaptureMonthOf(date, year, month)) result = DateRead::None;
  }
  requests_.erase(found);
  --done_;
  waiting_.erase(std::find_if(waiting_.begin(), waiting_.end(),
                              [&request](const auto& waiting) { return waiting.get() == &request; }));
  return result;
}

bool HelperDateReader::Usable(ReaderFailure& why) {
  Worker& worker = *workers_.front();
  if (!StartHelper(worker)) {
    why = failed_;
    return false;
  }
  while (worker.helper.running() && !worker.ready) {
    platform::Helper::WaitForAny({&worker.helper}, Deadline(worker));
    Drain(worker);
    if (worker.helper.running()) CheckTime(worker);
  }
  why = worker.ready ? ReaderFailure() : failed_;
  return worker.ready;
}

bool HelperDateReader::Retiring(const Worker& worker) const {
  // Its processor time is at most its life, and each file queued may take file_ms.
  const uint64_t life = uint64_t{platform::Ticks() - worker.started} +
                        uint64_t{limits_.file_ms} * (worker.queue.size() + 1);
  return worker.helper.running() && worker.handed > 0 && life > limits_.life_ms;
}

HelperDateReader::Worker* HelperDateReader::Choose(bool partial, bool video) {
  // Another helper costs a start that loads every reader library: it is started when
  // the walk waits for a file that none of those running could take, or for the first.
  const bool start = partial || std::none_of(workers_.begin(), workers_.end(), [](const auto& worker) {
                       return worker->helper.running();
                     });
  Worker* chosen = nullptr;
  for (const auto& each : workers_) {
    Worker& worker = *each;
    if (Retiring(worker)) {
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
  if (given_up_) return;
  std::vector<Request*> left;
  for (const auto& waiting : waiting_) {
    if (!waiting->done && !waiting->handed) left.push_back(waiting.get());
  }
  for (std::size_t next = 0; next < left.size();) {
    Worker* worker = Choose(partial, left[next]->video);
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

bool HelperDateReader::StartHelper(Worker& worker) {
  std::vector<std::string> args;
  if (videos_asked_) args.emplace_back(kVideosArgument);
  if (const int error = worker.helper.Start(program_, args)) {
    Fail(worker, {ReaderFault::CannotStart, error}, false);
    return false;
  }
  ++starts_;
  worker.ready = false;
  worker.videos = videos_asked_;
  worker.batch = 1;
  worker.handed = 0;
  worker.started = platform::Ticks();
  return true;
}

bool HelperDateReader::HandOver(Worker& worker, const std::vector<Request*>& batch) {
  std::vector<FileRequest> names;
  std::vector<intptr_t> files;
  for (const Request* request : batch) {
    names.push_back({request->number, request->name});
    files.push_back(request->file.handle());
  }
  if (worker.helper.Send(EncodeRequest(names), files) != 0) {
    // Gone: what it said before it went tells whether it was ready, and on which file
    // it stopped.
    Drain(worker);
    if (worker.helper.running()) Fail(worker, {ReaderFault::StoppedOnFile}, worker.ready);
    return false;
  }
  if (worker.queue.empty()) worker.since = platform::Ticks();
  for (Request* request : batch) {
    worker.queue.push_back(request);
    request->handed = true;
  }
  worker.handed += static_cast<int>(batch.size());
  ++requests_sent_;
  return true;
}

std::unique_ptr<MetadataReader> MakeMetadataReader() {
  const unsigned cores = std::thread::hardware_concurrency();
  const int helpers = static_cast<int>(std::clamp(cores, 1u, 4u));
  return std::make_unique<HelperDateReader>(platform::HelperPath("trimagor-dates"), helpers);
}
