// SPDX-License-Identifier: GPL-3.0-or-later
// Capture dates read out of harm's way: by helper programs that alone load the metadata
// libraries and lock themselves down before they read a byte. A helper that crashes,
// hangs or answers nonsense costs the date of the file it was reading, never the run;
// one that does so on file after file is given up, and the run says so once.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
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

class HelperDateReader final : public MetadataReader {
 public:
  // Up to `helpers` copies of `program` read at once, each handed several files ahead.
  HelperDateReader(std::string program, int helpers, HelperLimits limits = {});
  ~HelperDateReader() override;

  bool Prefetch(const platform::Folder& folder, const std::string& name) override;
  bool Ready(const platform::Folder& folder, const std::string& name, uint32_t ms) override;
  DateRead CaptureMonth(const platform::Folder& folder, const std::string& name, int& year,
                        int& month, DateOrigin& origin, ReaderFailure& why) override;
  // Starts one helper and waits until it is ready.
  bool Usable(ReaderFailure& why) override;
  ReaderGivenUp GivenUp() const override { return given_up_; }

  // How many helpers were started so far.
  int Starts() const { return starts_; }
  // How many requests were sent to helpers so far.
  int Requests() const { return requests_sent_; }

 private:
  struct Request {
    uint32_t number = 0;  // named by its answer
    std::string name;
    platform::ReadOnlyFile file;
    bool done = false;
    bool handed = false;  // in a helper's queue
    bool suspect = false;  // handed with others to a helper that failed on one of them
    bool video = false;  // only a helper that reads videos may take it
    DateRead result = DateRead::None;
    DateAnswer answer;
    ReaderFailure why;  // when unreadable
  };
  struct Worker {
    platform::Helper helper;
    std::deque<Request*> queue;  // handed over; the helper answers in this order
    bool ready = false;
    bool videos = false;  // started with the video reader
    std::size_t batch = 1;  // files per request: few until it has answered
    int handed = 0;  // files handed over since it started
    uint32_t started = 0;
    uint32_t since = 0;  // when the head of the queue became the helper's work
  };

  Request& Ask(const platform::Folder& folder, const std::string& name);
  // Hands waiting files to helpers, starting helpers where needed; requests smaller than
  // a helper takes only when `partial` (the walk waits for a file not handed yet).
  void Dispatch(bool partial);
  // The helper with the fewest files in hand that has room for more, and that reads
  // videos or can be started afresh to read them when `video`.
  Worker* Choose(bool partial, bool video);
  bool StartHelper(Worker& worker);
  bool HandOver(Worker& worker, const std::vector<Request*>& batch);
  // Takes the answers that came, and ends what went wrong or took too long.
  void Collect();
  // Takes what one helper said, up to its end if it has gone.
  void Drain(Worker& worker);
  void Hear(Worker& worker, const std::string& bytes);
  void CheckTime(Worker& worker);
  // Milliseconds until the first helper's time is up.
  uint32_t NextDeadline() const;
  uint32_t Deadline(const Worker& worker) const;
  void Finish(Request& request, DateRead result, ReaderFailure why = {});
  // The helper is killed; the file it was reading, if any, is Unreadable for `why`, the
  // files queued behind it go to the next helper.
  void Fail(Worker& worker, ReaderFailure why, bool on_file);
  // Counts a failure, on a file or not, and gives up when there were too many.
  void Count(ReaderFailure why, bool on_file);
  // Whether `answers` name the files at the head of the helper's queue, in its order.
  static bool AnswersQueue(const Worker& worker, const std::vector<DateAnswer>& answers);
  void GiveUp(ReaderFailure why, int files);
  bool Retiring(const Worker& worker) const;

  std::string program_;
  HelperLimits limits_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::deque<std::unique_ptr<Request>> waiting_;  // in the order the walk asked
  std::unordered_map<std::string, Request*> requests_;  // by folder path and name
  uint32_t collected_at_ = 0;  // the tick of the last look at the helpers' answers
  // When the walk last began to wait for a date: answers are only read while it waits,
  // so one that came while it was busy elsewhere is read late, not given late.
  uint32_t waiting_since_ = 0;
  int done_ = 0;              // requests answered that the walk has not taken yet
  int failures_ = 0;          // in a row
  int file_failures_ = 0;     // files failed on or answered late, over the run
  int files_read_ = 0;        // files answered or failed on, over the run
  uint32_t numbers_ = 0;      // the last number given to a request
  bool after_hang_ = false;   // a file timed out, and no helper has answered since
  bool videos_asked_ = false; // a video came: every helper started from now reads videos
  ReaderGivenUp given_up_;
  ReaderFailure failed_;  // why the last failure
  int starts_ = 0;
  int requests_sent_ = 0;
};
