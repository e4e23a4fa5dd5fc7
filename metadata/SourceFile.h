// SPDX-License-Identifier: GPL-3.0-or-later
// A file opened for reading at given offsets, as the metadata libraries ask for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class SourceFile {
 public:
  SourceFile() = default;
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;
  ~SourceFile();

  // Opens `path` (following links) when it is a regular file. Returns 0 or an errno.
  int Open(const std::string& path);
  // Reads up to `count` bytes at `offset`; fewer only at the end of the file. Returns
  // the number read, or -1 when reading fails.
  int64_t ReadAt(int64_t offset, void* buffer, std::size_t count) const;
  int64_t size() const { return size_; }

 private:
  int fd_ = -1;
  int64_t size_ = 0;
};
