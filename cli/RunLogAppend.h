// Appends a run's entry to a run log file that a scheduled job shares with the window.
// The lines themselves come from the window's run log (RunLog.h), so both write the
// same layout.
#pragma once

#include <ctime>
#include <string>
#include <vector>

// The local date and time as the window writes them at the head of an entry: the user's
// short date, then the time, left out at exactly midnight.
std::string LogDateTime(std::time_t when);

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
