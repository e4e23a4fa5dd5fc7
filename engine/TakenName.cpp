// SPDX-License-Identifier: GPL-3.0-or-later
#include "TakenName.h"

#include "Platform.h"

namespace {

// FAT keeps last-write times to 2 seconds, so a copy there may differ that much from its
// source.
constexpr long long kCoarseSlackNs = 2'000'000'000LL;

long long Nanoseconds(const platform::FileInfo& info) {
  return static_cast<long long>(info.mtime) * 1'000'000'000LL + info.mtime_nsec;
}

}  // namespace

int CompareWithTaken(const std::string& source, const std::string& taken, bool& same) {
  platform::FileInfo from;
  platform::FileInfo there;
  if (const int e = platform::StatFollow(source, from)) return e;
  if (const int e = platform::StatFollow(taken, there)) return e;
  same = false;
  if (from.size != there.size) return 0;
  const long long apart = Nanoseconds(from) - Nanoseconds(there);
  const bool coarse = there.mtime_nsec == 0 && apart < kCoarseSlackNs && apart > -kCoarseSlackNs;
  if (apart == 0 || coarse) {
    same = true;
    return 0;
  }
  // Same size, another time: a copy made by a tool that did not keep the time, or a
  // different photo of the same length. Only the bytes can tell.
  return platform::SameBytes(source, taken, same);
}

std::string NumberedName(const std::string& name, int number) {
  const std::string mark = " (" + std::to_string(number) + ")";
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return name + mark;
  return name.substr(0, dot) + mark + name.substr(dot);
}
