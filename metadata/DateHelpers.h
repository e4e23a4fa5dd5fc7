// SPDX-License-Identifier: GPL-3.0-or-later
// Capture dates read out of harm's way: by helper programs that alone load the metadata
// libraries and lock themselves down before they read a byte. A helper that crashes,
// hangs or answers nonsense costs the date of the file it was reading, never the run.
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

class HelperDateReader final : public MetadataReader {
 public:
  // Up to `helpers` copies of `program` read at once; one that spends more than
  // `time_limit_ms` on a file is killed and started again.
  HelperDateReader(std::string program, int helpers, uint32_t time_limit_ms);
  ~HelperDateReader() override;

  bool Prefetch(const platform::Folder& folder, const std::string& name) override;
  bool Ready(const platform::Folder& folder, const std::string& name, uint32_t ms) override;
  DateRead CaptureMonth(const platform::Folder& folder, const std::string& name, int& year,
                        int& month, DateOrigin& origin, std::string& why) override;

 private:
  struct Request {
    std::string name;
    platform::ReadOnlyFile file;
    bool done = false;
    DateRead result = DateRead::None;
    DateAnswer answer;
    std::string why;  // when unreadable
  };
  struct Worker {
    platform::Helper helper;
    Request* busy = nullptr;
    uint32_t since = 0;  // when it was handed its file
  };

  Request& Ask(const platform::Folder& folder, const std::string& name);
  // Hands waiting files to idle helpers, starting helpers where needed.
  void Dispatch();
  // Takes the answers that came, and ends what went wrong.
  void Collect();
  void Finish(Request& request, DateRead result, std::string why);
  void Fail(Worker& worker, const char* why);

  std::string program_;
  uint32_t time_limit_ms_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::deque<std::unique_ptr<Request>> waiting_;  // in the order the walk asked
  std::unordered_map<std::string, Request*> requests_;  // by folder path and name
};
