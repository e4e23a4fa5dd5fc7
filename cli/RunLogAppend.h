// The run log as the window keeps it: five lines per run (a sixth when files failed),
// appended here to a file that a scheduled job shares with the window.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

struct RunLogEntry {
  std::string date_time;      // LogDateTime of the start
  std::string filter;         // the filter text as given
  std::string source;         // both folders as typed
  std::string destination;
  std::string source_census;  // CensusText of the source at the start
  std::string census_before;  // of the destination, before the walk
  std::string census_after;   // and after it
  int32_t copied = 0;
  int32_t failed = 0;
};

// The local date and time in the user's short date and long time forms; the time is
// left out when it is exactly midnight.
std::string LogDateTime(std::time_t when);

// The lines of one run, the last one empty.
std::vector<std::string> RunLogLines(const RunLogEntry& entry);

// A run log file opened for appending before the run, so that a log that cannot be
// written refuses the run instead of losing its entry afterwards.
class RunLogFile {
 public:
  RunLogFile() = default;
  RunLogFile(const RunLogFile&) = delete;
  RunLogFile& operator=(const RunLogFile&) = delete;
  ~RunLogFile();

  // Opens or creates `path`. Returns 0 or the errno of the failure.
  int Open(const std::string& path);
  // Appends `lines`, each ended by CR LF, in one write; starts a new line first when
  // the file's last line has no end. Returns 0 or the errno of the failure.
  int Append(const std::vector<std::string>& lines);

 private:
  int fd_ = -1;
};
