// SPDX-License-Identifier: GPL-3.0-or-later
// The run log: the lines each run adds, and the file that keeps them between uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lines one run adds, in order. Texts are UTF-8.
// 1: the date and time of the start, 17 blanks, the filter text.
std::string LogStartLine(std::string_view date_time, std::string_view filter);
// 2: 15 blanks, "de <source>  " and the source census.
std::string LogSourceLine(std::string_view source, std::string_view census);
// 3: 15 blanks, "vers <destination>  " and the destination census before the walk.
std::string LogDestinationLine(std::string_view destination, std::string_view census);
// 4: 39 blanks, "---> ", the destination census after the walk, "   = N fichiers copiés".
std::string LogResultLine(std::string_view census, int32_t copied);
// Between 4 and 5, only when some files failed: 39 blanks, "---> N fichiers en échec".
std::string LogFailureLine(int32_t failed);
// Then, only when some files were kept out because another file held their name:
// 39 blanks, "---> N fichiers en conflit".
std::string LogConflictLine(int32_t conflicts);
// 5 is an empty line.

// The lines of a log text; a carriage return, a line feed, or both in that order end a
// line. A last line without an end is a line all the same.
std::vector<std::string> SplitLogLines(std::string_view text);

// The file text of `lines`: each one followed by CR LF.
std::string JoinLogLines(const std::vector<std::string>& lines);

struct LoadedLog {
  int error = 0;  // 0, or the errno of the failure (ENOENT: no log yet)
  std::vector<std::string> lines;
  uint64_t hidden_head = 0;  // bytes at the start of the file that were not loaded
};

// Loads the end of the run log at `path`: a log of many megabytes is not all put on
// screen; the part left out stays in the file (see SaveLog).
LoadedLog LoadLog(const std::string& path);

// Writes `lines` to `path`, after the `hidden_head` bytes that LoadLog left out, through a
// temporary file. Returns 0 or the errno of the failure.
int SaveLog(const std::string& path, const std::vector<std::string>& lines, uint64_t hidden_head);
