// SPDX-License-Identifier: GPL-3.0-or-later
#include "TakenName.h"

namespace {

// The coarsest step a file system keeps last-write times in: FAT's 2 seconds.
constexpr int64_t kCoarsestStepNs = 2'000'000'000;

int64_t Nanoseconds(const platform::FileInfo& info) {
  return static_cast<int64_t>(info.mtime) * 1'000'000'000 + info.mtime_nsec;
}

}  // namespace

bool SampleDecides(const platform::Sample& sample, const std::function<int64_t()>& time_step,
                   bool& same) {
  same = false;
  // Other first bytes are another photo, whatever its name, size and time say: cameras
  // with a reset clock, fixed-size raw files and restarted counters agree on all three.
  if (sample.a.size != sample.b.size || !sample.same_start) return true;
  const int64_t apart = Nanoseconds(sample.a) - Nanoseconds(sample.b);
  const int64_t distance = apart < 0 ? -apart : apart;
  same = distance == 0 || (distance < kCoarsestStepNs && distance < time_step());
  // Same size and start, another time: a copy made by a tool that did not keep the
  // time, or a different photo of the same length. Only the rest of the bytes can tell.
  return same;
}

int CompareWithTaken(const platform::Folder& source_folder, const std::string& source,
                     const platform::Folder& taken_folder, const std::string& taken,
                     const std::function<int64_t()>& time_step, bool& same) {
  platform::Sample sample;
  if (const int e = platform::SampleBoth(source_folder, source, taken_folder, taken, sample))
    return e;
  if (SampleDecides(sample, time_step, same)) return 0;
  return platform::SameBytes(source_folder, source, taken_folder, taken, same);
}

int64_t TimeStepOf(int64_t stored_ns) {
  // A time given with every digit set comes back on the step of the file system that
  // stored it: the coarsest of the steps file systems use that it falls on.
  for (const int64_t step : {int64_t{2'000'000'000}, int64_t{1'000'000'000}, int64_t{10'000'000},
                             int64_t{1'000'000}, int64_t{1'000}, int64_t{100}}) {
    if (stored_ns % step == 0) return step;
  }
  return 1;
}

std::string NumberedName(const std::string& name, int number) {
  const std::string mark = " (" + std::to_string(number) + ")";
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return name + mark;
  return name.substr(0, dot) + mark + name.substr(dot);
}
