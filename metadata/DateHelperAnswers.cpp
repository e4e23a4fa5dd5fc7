// SPDX-License-Identifier: GPL-3.0-or-later
// The side of the date reader that hears its helpers: their answers, their silences and
// their ends, each put down to the file it concerns.
#include "DateHelpers.h"

#include <algorithm>
#include <limits>

#include "HelperClock.h"

using namespace helper_clock;

namespace {

constexpr uint32_t kNoDeadline = std::numeric_limits<uint32_t>::max();

}  // namespace

void HelperDateReader::Collect() {
  for (const auto& each : workers_) {
    Worker& worker = *each;
    Drain(worker);
    if (worker.helper.running()) CheckTime(worker);
  }
}

void HelperDateReader::Drain(Worker& worker) {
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

void HelperDateReader::Hear(Worker& worker, const std::string& bytes) {
  if (!worker.ready) {
    if (!IsReadyMessage(bytes)) return Fail(worker, {ReaderFault::Nonsense}, false);
    worker.ready = true;
    worker.since = platform::Ticks();
    return;
  }
  std::vector<DateAnswer> answers;
  if (!DecodeAnswers(bytes, answers) || !AnswersQueue(worker, answers))
    return Fail(worker, {ReaderFault::Nonsense}, !worker.queue.empty());
  // Slow only for the time the walk spent waiting for it.
  const bool walk_waited_less = static_cast<int32_t>(waiting_since_ - worker.since) > 0;
  const bool slow = Left(walk_waited_less ? waiting_since_ : worker.since, limits_.slow_ms) == 0;
  for (const DateAnswer& answer : answers) {
    Request& request = *worker.queue.front();
    worker.queue.pop_front();
    request.answer = answer;
    Finish(request, answer.found ? DateRead::Found : DateRead::None);
    ++files_read_;
  }
  worker.since = platform::Ticks();
  // Trusted with more at once as it answers: a helper that fails does so on few files.
  worker.batch = std::min(2 * worker.batch, kFilesPerRequest);
  after_hang_ = false;
  if (slow) return Count({ReaderFault::Slow}, true);
  failures_ = 0;
}

bool HelperDateReader::AnswersQueue(const Worker& worker, const std::vector<DateAnswer>& answers) {
  if (answers.size() > worker.queue.size()) return false;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (answers[i].number != worker.queue[i]->number) return false;
  }
  return true;
}

uint32_t HelperDateReader::Deadline(const Worker& worker) const {
  if (!worker.helper.running()) return kNoDeadline;
  if (!worker.ready) return Left(worker.started, limits_.start_ms);
  if (worker.queue.empty()) return kNoDeadline;
  return Left(worker.since, after_hang_ ? limits_.after_hang_ms : limits_.file_ms);
}

uint32_t HelperDateReader::NextDeadline() const {
  uint32_t next = kNoDeadline;
  for (const auto& worker : workers_) next = std::min(next, Deadline(*worker));
  return next;
}

void HelperDateReader::CheckTime(Worker& worker) {
  if (Deadline(worker) != 0) return;
  if (!worker.ready) return Fail(worker, {ReaderFault::NotReady}, false);
  after_hang_ = true;
  Fail(worker, {ReaderFault::Hung}, true);
}

void HelperDateReader::Finish(Request& request, DateRead result, ReaderFailure why) {
  request.done = true;
  ++done_;
  request.handed = false;
  request.result = result;
  request.why = why;
  request.file = platform::ReadOnlyFile();  // the helper has its own copy, or is gone
}

void HelperDateReader::Fail(Worker& worker, ReaderFailure why, bool on_file) {
  // Started again for the next file, with nothing of this one's state.
  worker.helper.Kill();
  worker.ready = false;
  failed_ = why;
  std::deque<Request*> queue;
  queue.swap(worker.queue);
  if (on_file && queue.size() == 1) {
    Finish(*queue.front(), DateRead::Unreadable, why);
    queue.pop_front();
  } else if (on_file) {
    // It was reading one of several files, which one unknown: each is tried again
    // alone, and only a failure then counts.
    for (Request* request : queue) request->suspect = true;
    for (Request* request : queue) request->handed = false;
    return;
  }
  // Never started on: the next helper takes them.
  for (Request* request : queue) request->handed = false;
  if (on_file) ++files_read_;
  Count(why, on_file);
}

void HelperDateReader::Count(ReaderFailure why, bool on_file) {
  failed_ = why;
  ++failures_;
  if (on_file) ++file_failures_;
  if (failures_ >= limits_.failures_in_a_row) return GiveUp(why, 0);
  if (file_failures_ > limits_.failures_in_all &&
      int64_t{file_failures_} * 100 >= int64_t{files_read_} * limits_.failure_percent)
    GiveUp(why, files_read_);
}

void HelperDateReader::GiveUp(ReaderFailure why, int files) {
  given_up_ = {files == 0 ? failures_ : file_failures_, why, files};
  for (const auto& worker : workers_) {
    worker->helper.Kill();
    worker->queue.clear();
    worker->ready = false;
  }
  for (const auto& request : waiting_) {
    if (!request->done) Finish(*request, DateRead::Unreadable, {ReaderFault::GivenUp});
  }
}
