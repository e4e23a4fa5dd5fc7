// SPDX-License-Identifier: GPL-3.0-or-later
// A source file opened for reading at given offsets, as the metadata libraries ask for
// it. It reads through the platform module, whose fault seam reaches these reads too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Walk.h"

class SourceFile {
 public:
  // Opens `name` inside `folder`, or the file at `path`, links followed, when it is a
  // regular file. Returns 0 or an errno.
  int Open(const platform::Folder& folder, const std::string& name) { return file_.Open(folder, name); }
  int Open(const std::string& path) { return file_.OpenPath(path, platform::Call::ReadSource); }
  // Takes over a file opened elsewhere: the one a date helper is handed.
  int Adopt(intptr_t handle) { return file_.Adopt(handle); }
  // Reads up to `count` bytes at `offset`; fewer only at the end of the file. Returns
  // the number read, or -1 when reading fails.
  int64_t ReadAt(int64_t offset, void* buffer, std::size_t count) const;
  int64_t size() const { return static_cast<int64_t>(file_.size()); }

 private:
  platform::ReadOnlyFile file_;
};
