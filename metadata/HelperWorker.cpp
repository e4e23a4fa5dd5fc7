// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelperWorker.h"

#include <algorithm>
#include <limits>

#include "HelperClock.h"

using namespace helper_clock;

// Keeps the state of one helper process: files go out in batches, wait in a queue in the order
// sent, and the helper's time is measured for the head of that queue. A start resets the clock and
// batch size, a ready message must come before any answers, and answers are matched to the queue
// by number. Failures are tallied apart, to decide when the whole run gives up.
void DateRequest::End(DateRead read, ReaderFailure failure) {
  done = true;
  handed = false;
  result = read;
  why = failure;
  file = platform::ReadOnlyFile();  // the helper has its own copy, or is gone
}

int HelperWorker::Start(const std::string& program, bool with_videos) {
  std::vector<std::string> args;
  if (with_videos) args.emplace_back(kVideosArgument);
  if (const int error = helper.Start(program, args)) return error;
  ready = false;
  videos = with_videos;
  batch = 1;
  handed = 0;
  started = platform::Ticks();
  return 0;
}

int HelperWorker::HandOver(const std::vector<DateRequest*>& requests) {
  std::vector<FileRequest> names;
  std::vector<intptr_t> files;
  for (const DateRequest* request : requests) {
    names.push_back({request->number, request->name});
    files.push_back(request->file.handle());
  }
  if (const int error = helper.Send(EncodeRequest(names), files)) return error;
  // With files already queued, the head keeps its start time, so handing over more never extends
  // its deadline.
  if (queue.empty()) since = platform::Ticks();
  for (DateRequest* request : requests) {
    queue.push_back(request);
    request->handed = true;
  }
  handed += static_cast<int>(requests.size());
  return 0;
}

uint32_t HelperWorker::Deadline(const HelperLimits& limits, bool after_hang) const {
  constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
  if (!helper.running()) return kNone;
  if (!ready) return Left(started, limits.start_ms);
  if (queue.empty()) return kNone;
  return Left(since, after_hang ? limits.after_hang_ms : limits.file_ms);
}

// Meant to run before Answered, which moves `since`. The signed difference still orders the two
// times when the tick counter wraps.
bool HelperWorker::Slow(uint32_t waited_from, uint32_t slow_ms) const {
  // Slow only for the time the walk spent waiting for it.
  const bool walk_waited_less = static_cast<int32_t>(waited_from - since) > 0;
  return Left(walk_waited_less ? waited_from : since, slow_ms) == 0;
}

void HelperWorker::Answered() {
  since = platform::Ticks();
  // Trusted with more at once as it answers: a helper that fails does so on few files.
  batch = std::min(2 * batch, kFilesPerRequest);
}

bool HelperWorker::Retiring(const HelperLimits& limits) const {
  // With the default limits and three files queued, 4 x 20 s are reserved, so the helper retires
  // once it is over 460 s old. One that was handed nothing is never retired.
  const uint64_t life =
      uint64_t{platform::Ticks() - started} + uint64_t{limits.file_ms} * (queue.size() + 1);
  return helper.running() && handed > 0 && life > limits.life_ms;
}

HelperWorker::Heard HelperWorker::Hear(const std::string& bytes, std::vector<DateAnswer>& answers) {
  if (!ready) {
    if (!IsReadyMessage(bytes)) return Heard::Nonsense;
    ready = true;
    since = platform::Ticks();
    return Heard::Ready;
  }
  if (!DecodeAnswers(bytes, answers) || answers.size() > queue.size()) return Heard::Nonsense;
  // Checks the numbers against the queue without removing anything from it.
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (answers[i].number != queue[i]->number) return Heard::Nonsense;
  }
  return Heard::Answers;
}

bool HelperFailures::Count(ReaderFailure why, bool on_file) {
  ++in_a_row_;
  if (on_file) ++on_files_;
  // With the defaults, 21 failed files among 210 read give up (2100 >= 2100), but among 211 they
  // do not.
  if (in_a_row_ >= limits_.failures_in_a_row) {
    given_up_ = {in_a_row_, why, 0};
  } else if (on_files_ > limits_.failures_in_all &&
             int64_t{on_files_} * 100 >= int64_t{files_read_} * limits_.failure_percent) {
    given_up_ = {on_files_, why, files_read_};
  }
  return static_cast<bool>(given_up_);
}
