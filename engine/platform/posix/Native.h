// SPDX-License-Identifier: GPL-3.0-or-later
// What the POSIX files of this module share among themselves.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

#include "platform/Verify.h"
#include "platform/Walk.h"

namespace platform::posix {

// Closes a descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

inline int FdOf(const Folder& folder) { return static_cast<int>(folder.handle()); }

Kind KindOfMode(mode_t mode);

// Whether the file system refuses unnamed files (O_TMPFILE) with this error.
bool TmpfileUnsupported(int error);

// Held while a hidden temporary is created, given its name or cleared away. The threads
// of this process take turns through the mutex, other processes through the lock on the
// folder: a clean-up never meets a live temporary that is not locked yet, and copies
// into one folder are named one at a time.
class FolderLock {
 public:
  explicit FolderLock(int dir);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();
  bool held() const { return held_; }

 private:
  std::lock_guard<std::mutex> guard_;
  int dir_;
  bool held_ = false;
};

// Creates a hidden temporary in `dir` for a copy named `name` and locks it for its
// life. Returns 0 or errno, with the temporary's name in `temp_name`.
int MakeHiddenTemp(int dir, const std::string& name, mode_t mode, Fd& out, std::string& temp_name);

// Copies the data of the source `in` (whose state is `st`) into `out`, holes kept where
// the file system has them. Returns 0, kStopped once `stop` is set, or errno. With
// `hash`, every byte passes through the program and is hashed, holes written as zeros.
int CopyContents(int in, int out, const struct stat& st, const std::string& name,
                 const std::atomic<bool>* stop, Hash64* hash = nullptr);

// Flushes the written file `out` to its device, drops its cached pages and reads it
// again: 0 when what the device gives hashes to `expected`, kCopyDiffers when it does
// not, or errno.
int ReadBack(int out, const std::string& name, uint64_t expected);

}  // namespace platform::posix
