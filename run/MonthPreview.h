// SPDX-License-Identifier: GPL-3.0-or-later
// What a run would do in each month folder of the destination: the forecast of a dry
// run, gathered month by month, for the window's preview and the command line's table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RunEvent.h"

// One file of the forecast, as the preview lists it when its month is selected.
struct PreviewFile {
  std::string name;  // the name it would have (or has) in its month folder
  RunEvent::Kind kind = RunEvent::Kind::WouldCopy;  // WouldCopy, AlreadyThere, ...
  uint64_t bytes = 0;
  int error = 0;  // WouldFail: why
};

// One month folder of the destination.
struct MonthRow {
  std::string folder;  // its name, "2026-03-01 tel= oppo"
  bool exists = false;  // in the destination before the run
  int32_t to_copy = 0;
  uint64_t bytes = 0;  // of the files to copy
  int32_t already_there = 0;
  int32_t sorted_elsewhere = 0;  // with the option that skips them
  int32_t conflicts = 0;
  int32_t refused = 0;  // files the forecast found would fail (a name the disk refuses...)
  std::vector<PreviewFile> files;  // in the order the walk met them
};

struct MonthPreview {
  std::vector<MonthRow> months;  // in the order of the folders' names
  MonthRow totals;               // `folder` empty, `files` empty
  uint64_t space_needed = 0;     // as the run's space check counts it
  std::optional<uint64_t> space_free;  // none when the file system does not say
};
