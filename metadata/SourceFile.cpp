// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceFile.h"

// Folds the platform's error code and byte count into one signed result, refusing negative offsets
// before the unsigned cast.
int64_t SourceFile::ReadAt(int64_t offset, void* buffer, std::size_t count) const {
  if (offset < 0) return -1;
  std::size_t got = 0;
  if (file_.ReadAt(static_cast<uint64_t>(offset), buffer, count, got) != 0) return -1;
  return static_cast<int64_t>(got);
}
