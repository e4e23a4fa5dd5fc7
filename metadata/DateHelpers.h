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
#include "HelperWorker.h"
#include "platform/Walk.h"

class HelperDateReader final : public MetadataReader {
 public:
  // Up to `helpers` copies of `program` read at once, each handed several files ahead.
  HelperDateReader(std::string program, int helpers, HelperLimits limits = {});
  ~HelperDateReader() override = default;

  bool Prefetch(const platform::Folder& folder, const std::string& name) override;
  bool Ready(const platform::Folder& folder, const std::string& name, uint32_t ms) override;
  DateRead CaptureMonth(const platform::Folder& folder, const std::string& name, int& year,
                        int& month, DateOrigin& origin, ReaderFailure& why) override;
  // Starts one helper and waits until it is ready.
  bool Usable(const std::atomic<bool>& stop, ReaderFailure& why) override;
  ReaderGivenUp GivenUp() const override { return failures_.GivenUp(); }

  // How many helpers were started so far.
  int Starts() const { return starts_; }
  // How many requests were sent to helpers so far.
  int Requests() const { return requests_sent_; }

 private:
  DateRequest& Ask(const platform::Folder& folder, const std::string& name);
  // Hands waiting files to helpers, starting helpers where needed; requests smaller than
  // a helper takes only when `partial` (the walk waits for a file not handed yet).
  void Dispatch(bool partial);
  // The helper with the fewest files in hand that has room for more, and that reads
  // videos or can be started afresh to read them when `video`.
  HelperWorker* Choose(bool partial, bool video);
  bool StartHelper(HelperWorker& worker);
  bool HandOver(HelperWorker& worker, const std::vector<DateRequest*>& batch);
  // Takes the answers that came, and ends what went wrong or took too long.
  void Collect();
  // Takes what one helper said, up to its end if it has gone.
  void Drain(HelperWorker& worker);
  void Hear(HelperWorker& worker, const std::string& bytes);
  void CheckTime(HelperWorker& worker);
  // Milliseconds until the first helper's time is up.
  uint32_t NextDeadline() const;
  void Finish(DateRequest& request, DateRead result, ReaderFailure why = {});
  // The helper is killed; the file it was reading, if any, is Unreadable for `why`, the
  // files queued behind it go to the next helper.
  void Fail(HelperWorker& worker, ReaderFailure why, bool on_file);
  // Counts a failure, on a file or not, and gives up when there were too many: every
  // helper ends, and every file still asked is Unreadable.
  void Count(ReaderFailure why, bool on_file);

  std::string program_;
  HelperLimits limits_;
  std::vector<std::unique_ptr<HelperWorker>> workers_;
  std::deque<std::unique_ptr<DateRequest>> waiting_;        // in the order the walk asked
  std::unordered_map<std::string, DateRequest*> requests_;  // by folder path and name
  uint32_t collected_at_ = 0;  // the tick of the last look at the helpers' answers
  // When the walk last began to wait for a date: answers are only read while it waits,
  // so one that came while it was busy elsewhere is read late, not given late.
  uint32_t waiting_since_ = 0;
  int done_ = 0;  // requests answered that the walk has not taken yet
  HelperFailures failures_;
  uint32_t numbers_ = 0;       // the last number given to a request
  bool after_hang_ = false;    // a file timed out, and no helper has answered since
  bool videos_asked_ = false;  // a video came: every helper started from now reads videos
  ReaderFailure failed_;       // why the last failure
  int starts_ = 0;
  int requests_sent_ = 0;
};
