// SPDX-License-Identifier: GPL-3.0-or-later
// What a walk of a folder tree reads: the entries of a folder, what a name is, and the
// bytes of a source file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/Faults.h"
#include "platform/Folders.h"

namespace platform {

// What a directory entry is, as far as the walk cares.
enum class Kind : uint8_t { Unknown, File, Folder, Link, Special };

struct Entry {
  std::string name;  // raw bytes as the file system gives them
  Kind kind = Kind::Unknown;
};

// One folder, whatever path leads to it.
struct FolderId {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FolderId&) const = default;
};

struct FolderIdHash {
  std::size_t operator()(const FolderId& id) const {
    return std::hash<uint64_t>()(id.inode * 0x9E3779B97F4A7C15u ^ id.device);
  }
};

struct Listing {
  int error = 0;  // errno of the failure, 0 when the folder was listed
  FolderId id;
  std::vector<Entry> entries;  // in the file system's order, "." and ".." left out
};

// Lists every entry of an open folder, dot-files included, and says which folder it is.
// Reads the whole folder before returning.
Listing ListFolder(const Folder& folder);

struct FileInfo {
  Kind kind = Kind::Unknown;
  std::time_t mtime = 0;
  long mtime_nsec = 0;
  uint64_t size = 0;
};

// What `name` inside `folder` is, links followed. Returns 0 or the errno of the failure.
int StatAt(const Folder& folder, const std::string& name, FileInfo& info);
// The same for a whole path.
int StatFollow(const std::string& path, FileInfo& info);

// A regular file opened for reading only, at given offsets: how the metadata readers
// and the comparison of two files read.
class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ReadOnlyFile(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile();

  // Opens `name` inside `folder`, or the file at a whole `path`, links followed. A
  // folder gives EISDIR and anything but a regular file EINVAL, so that reading never
  // waits on a FIFO. `call` is what a test's fault hook is told. Returns 0 or errno.
  int Open(const Folder& folder, const std::string& name, Call call = Call::ReadSource);
  int OpenPath(const std::string& path, Call call);
  // Takes over a handle opened elsewhere (a descriptor passed by another process, say),
  // with the same checks. The handle is closed with this file, also on failure.
  int Adopt(intptr_t handle);

  uint64_t size() const { return info_.size; }
  // Its size and last-write time as they were when it was opened.
  const FileInfo& info() const { return info_; }
  // The system's handle, for handing the file to a helper; -1 when not open.
  intptr_t handle() const { return handle_; }
  // Reads up to `count` bytes at `offset` into `buffer`; fewer only at the end of the
  // file. Returns 0 or errno, with `got` the bytes read.
  int ReadAt(uint64_t offset, void* buffer, std::size_t count, std::size_t& got) const;

 private:
  intptr_t handle_ = -1;
  FileInfo info_;
};

// Probe, and where `name` is a regular file reached without a link, that file opened in
// `file` at once: the look and the open a comparison needs are then one. Elsewhere (a
// link, a file it may not read, Windows) `file` stays closed and the answer is Probe's.
int ProbeOpen(const Folder& folder, const std::string& name, Presence& presence,
              ReadOnlyFile& file);

}  // namespace platform
