// SPDX-License-Identifier: GPL-3.0-or-later
// The run log: the file that keeps the lines of each run between uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
