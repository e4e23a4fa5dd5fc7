// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateHelpers.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#include "DateReaders.h"
#include "MediaKinds.h"
#include "platform/Clock.h"
#include "platform/Errors.h"

namespace {

// What a helper may spend on one file: reading a raw file whole from a slow card takes
// seconds, a loop in a parser takes for ever.
constexpr uint32_t kTimeLimitMs = 20'000;

// Files opened ahead of the walk, so that every helper has the next one at hand.
constexpr std::size_t kAheadPerHelper = 4;

std::string KeyOf(const platform::Folder& folder, const std::string& name) {
  return folder.path() + '\n' + name;
}

}  // namespace

HelperDateReader::HelperDateReader(std::string program, int helpers, uint32_t time_limit_ms)
    : program_(std::move(program)), time_limit_ms_(time_limit_ms) {
  for (int i = 0; i < helpers; ++i) workers_.push_back(std::make_unique<Worker>());
}

HelperDateReader::~HelperDateReader() = default;

HelperDateReader::Request& HelperDateReader::Ask(const platform::Folder& folder,
                                                 const std::string& name) {
  const std::string key = KeyOf(folder, name);
  if (const auto found = requests_.find(key); found != requests_.end()) return *found->second;
  auto request = std::make_unique<Request>();
  request->name = name;
  // A file that cannot hold a date, or that cannot be opened, is never handed over: the
  // usual rule decides, as for a file without a date.
  if (MediaKindOf(name) == MediaKind::None || request->file.Open(folder, name) != 0)
    request->done = true;
  Request& added = *request;
  requests_[key] = &added;
  waiting_.push_back(std::move(request));
  return added;
}

bool HelperDateReader::Prefetch(const platform::Folder& folder, const std::string& name) {
  if (requests_.size() >= workers_.size() * kAheadPerHelper) return false;
  Ask(folder, name);
  Dispatch();
  return true;
}

bool HelperDateReader::Ready(const platform::Folder& folder, const std::string& name,
                             uint32_t ms) {
  Request& request = Ask(folder, name);
  const uint32_t start = platform::Ticks();
  for (;;) {
    Dispatch();
    if (request.done) return true;
    const uint32_t spent = platform::Ticks() - start;
    if (spent >= ms) return false;
    std::vector<const platform::Helper*> busy;
    for (const auto& worker : workers_) {
      if (worker->busy != nullptr) busy.push_back(&worker->helper);
    }
    // Woken by any answer, and at the latest when a helper's time is up.
    platform::Helper::WaitForAny(busy, std::min(ms - spent, time_limit_ms_));
    Collect();
  }
}

DateRead HelperDateReader::CaptureMonth(const platform::Folder& folder, const std::string& name,
                                        int& year, int& month, DateOrigin& origin,
                                        std::string& why) {
  while (!Ready(folder, name, time_limit_ms_)) {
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
  waiting_.erase(std::find_if(waiting_.begin(), waiting_.end(),
                              [&request](const auto& waiting) { return waiting.get() == &request; }));
  return result;
}

void HelperDateReader::Dispatch() {
  for (const auto& waiting : waiting_) {
    Request& request = *waiting;
    const bool handed = std::any_of(workers_.begin(), workers_.end(),
                                    [&request](const auto& w) { return w->busy == &request; });
    if (request.done || handed) continue;
    const auto idle = std::find_if(workers_.begin(), workers_.end(),
                                   [](const auto& w) { return w->busy == nullptr; });
    if (idle == workers_.end()) return;
    Worker& worker = **idle;
    int error = worker.helper.running() ? 0 : worker.helper.Start(program_, {});
    if (error == 0) error = worker.helper.Send(request.name, request.file.handle());
    if (error != 0) {
      worker.helper.Kill();
      Finish(request, DateRead::Unreadable, "lecteur de dates impossible à lancer : " +
                                                platform::ReasonText(error));
      continue;
    }
    worker.busy = &request;
    worker.since = platform::Ticks();
  }
}

void HelperDateReader::Collect() {
  for (const auto& each : workers_) {
    Worker& worker = *each;
    if (worker.busy == nullptr) continue;
    std::string bytes;
    const int error = worker.helper.Receive(bytes);
    DateAnswer answer;
    if (error == 0 && DecodeAnswer(bytes, answer)) {
      worker.busy->answer = answer;
      Finish(*worker.busy, answer.found ? DateRead::Found : DateRead::None, {});
      worker.busy = nullptr;
    } else if (error == 0) {
      Fail(worker, "réponse incohérente du lecteur de dates");
    } else if (error != EAGAIN) {
      Fail(worker, "le lecteur de dates s'est arrêté sur ce fichier");
    } else if (platform::Ticks() - worker.since > time_limit_ms_) {
      Fail(worker, "le lecteur de dates ne répondait plus");
    }
  }
}

void HelperDateReader::Finish(Request& request, DateRead result, std::string why) {
  request.done = true;
  request.result = result;
  request.why = std::move(why);
  request.file = platform::ReadOnlyFile();  // the helper has its own copy, or is gone
}

void HelperDateReader::Fail(Worker& worker, const char* why) {
  // Started again for the next file, with nothing of this one's state.
  worker.helper.Kill();
  Finish(*worker.busy, DateRead::Unreadable, why);
  worker.busy = nullptr;
}

std::unique_ptr<MetadataReader> MakeMetadataReader() {
  const unsigned cores = std::thread::hardware_concurrency();
  const int helpers = static_cast<int>(std::clamp(cores, 1u, 4u));
  return std::make_unique<HelperDateReader>(platform::HelperPath("trimagor-dates"), helpers,
                                            kTimeLimitMs);
}
