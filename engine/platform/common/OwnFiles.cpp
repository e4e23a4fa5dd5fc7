// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OwnFiles.h"

#include <algorithm>

#include "Shared.h"
#include "platform/Walk.h"

namespace platform {

// Reads the program's own files by path and replaces them whole. Reads go through a ReadOnlyFile
// opened as Call::ReadOwnFile. A replacement is built in a temporary, from the kept head of the
// old file and then the new content, and takes its place only at Commit.
int RegularFileSize(const std::string& path, uint64_t& size) {
  ReadOnlyFile file;
  if (const int e = file.OpenPath(path, Call::ReadOwnFile)) return e;
  size = file.size();
  return 0;
}

int ReadFileRange(const std::string& path, uint64_t offset, std::size_t size, std::string& out) {
  ReadOnlyFile file;
  if (const int e = file.OpenPath(path, Call::ReadOwnFile)) return e;
  // Room for the whole range first, then cut to what was read: a range that passes the end of the
  // file gives a shorter string.
  out.resize(size);
  std::size_t got = 0;
  const int error = file.ReadAt(offset, out.data(), size, got);
  out.resize(got);
  return error;
}

int ReplaceFileContents(const std::string& requested, uint64_t keep_head,
                        std::string_view content) {
  if (const int e = shared::Injected(Call::WriteOwnFile, requested)) return e;
  // The new file takes the place of the one the links lead to; the links stay links.
  std::string path;
  if (const int e = shared::FinalPathOf(requested, path)) return e;
  if (const int e = shared::MakeParentOf(path)) return e;
  shared::ReplacementFile out;
  if (const int e = out.Create(path)) return e;
  if (keep_head > 0) {
    ReadOnlyFile in;
    // The old file is still whole at path, since out writes under another name. With keep_head
    // above 0 it must exist.
    if (const int e = in.OpenPath(path, Call::ReadOwnFile)) return e;
    std::string chunk(1 << 20, '\0');
    for (uint64_t at = 0; at < keep_head;) {
      // Keeping 1500000 bytes takes one read of 1048576 and one of 451424.
      const auto want = static_cast<std::size_t>(std::min<uint64_t>(keep_head - at, chunk.size()));
      std::size_t got = 0;
      if (const int e = in.ReadAt(at, chunk.data(), want, got)) return e;
      if (got == 0) break;  // the file shrank meanwhile: keep what is left of it
      if (const int e = out.Write(std::string_view(chunk).substr(0, got))) return e;
      at += got;
    }
  }
  if (const int e = out.Write(content)) return e;
  return out.Commit();
}

}  // namespace platform
