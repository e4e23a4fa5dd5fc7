// SPDX-License-Identifier: GPL-3.0-or-later
// One date helper and the files handed to it, which it answers in the order it got
// them; and what the helpers may spend.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "CaptureDate.h"
#include "DateProtocol.h"
#include "platform/Helpers.h"
#include "platform/Walk.h"

// What the helpers may spend, in milliseconds of the clock.
struct HelperLimits {
  // On one file, counted from when the helper is ready for it: reading a raw file whole
  // from a slow card takes seconds, a loop in a parser takes for ever.
  uint32_t file_ms = 20'000;
  // On each file after one that hung, until a helper answers again: a parser that loops
  // on one file of a camera loops on the next.
  uint32_t after_hang_ms = 3'000;
  // From the start of a helper to its word that it is ready.
  uint32_t start_ms = 20'000;
  // The life of one helper: its processor time cannot exceed it, so a helper started
  // afresh before this runs out never meets its processor limit in the middle of a file.
  uint32_t life_ms = 540'000;
  // An answer later than this counts as a failure, though the file keeps its date: a
  // helper that answers each file just under its limit would take hours over a card.
  uint32_t slow_ms = 10'000;
  // Failures before the reader gives up for the rest of the run: files in a row that a
  // helper fails on or is slow on (or helpers that fail to start), or, over the whole
  // run, more than `failures_in_all` files that are at least `failure_percent` % of
  // those read: a helper that fails on every other file never fails five times in a row,
  // and a few bad files among thousands are not worth giving up the others' dates.
  int failures_in_a_row = 5;
  int failures_in_all = 20;
  int failure_percent = 10;
};

// A file the walk asked the date of, from the ask to the walk taking the answer.
struct DateRequest {
  uint32_t number = 0;  // named by its answer
  std::string name;
  platform::ReadOnlyFile file;
  bool done = false;
  bool handed = false;   // in a helper's queue
  bool suspect = false;  // handed with others to a helper that failed on one of them
  bool video = false;    // only a helper that reads videos may take it
  DateRead result = DateRead::None;
  DateAnswer answer;
  ReaderFailure why;  // when unreadable

  // Answered, or given up: `failure` says why when Unreadable. The file is closed.
  void End(DateRead read, ReaderFailure failure);
};

// A helper program, started afresh after each failure, and the files it holds.
struct HelperWorker {
  // Starts the helper afresh, with the video reader when `with_videos`. Returns 0 or
  // errno.
  int Start(const std::string& program, bool with_videos);
  // Sends `batch` in one request and queues it behind what the helper holds. Returns 0
  // or the errno of the send, and then queues nothing.
  int HandOver(const std::vector<DateRequest*>& batch);
  // Milliseconds until its time is up: to say it is ready, or to answer for the head of
  // its queue (`after_hang`: a file has hung, and no helper answered since).
  uint32_t Deadline(const HelperLimits& limits, bool after_hang) const;
  // Whether the answer that came now was slow, counted from when the walk began to
  // wait for it (`waited_from`) if that was later than the head of the queue was handed.
  bool Slow(uint32_t waited_from, uint32_t slow_ms) const;
  // Its queue's head was answered: the next file's time starts, and it is handed more at
  // once.
  void Answered();
  // Started afresh before it is handed more: its processor time is at most its life,
  // and each file queued may take the time of a file.
  bool Retiring(const HelperLimits& limits) const;

  // What one message of the helper said.
  enum class Heard : uint8_t { Ready, Answers, Nonsense };
  // Ready the first time; then `answers` for the files at the head of its queue, in its
  // order. Anything else is nonsense.
  Heard Hear(const std::string& bytes, std::vector<DateAnswer>& answers);

  platform::Helper helper;
  std::deque<DateRequest*> queue;  // handed over; the helper answers in this order
  bool ready = false;
  bool videos = false;    // started with the video reader
  std::size_t batch = 1;  // files per request: few until it has answered
  int handed = 0;         // files handed over since it started
  uint32_t started = 0;
  uint32_t since = 0;  // when the head of the queue became the helper's work
};

// The helpers' failures, and when they are too many to go on reading dates.
class HelperFailures {
 public:
  explicit HelperFailures(const HelperLimits& limits) : limits_(limits) {}
  // Counts a failure, on a file or not. True once there were too many: GivenUp says
  // so from then on.
  bool Count(ReaderFailure why, bool on_file);
  // A file answered or failed on.
  void FileRead() { ++files_read_; }
  // A helper answered: the failures in a row start again from none.
  void Answered() { in_a_row_ = 0; }
  const ReaderGivenUp& GivenUp() const { return given_up_; }

 private:
  HelperLimits limits_;
  int in_a_row_ = 0;
  int on_files_ = 0;    // files failed on or answered late, over the run
  int files_read_ = 0;  // files answered or failed on, over the run
  ReaderGivenUp given_up_;
};
