// SPDX-License-Identifier: GPL-3.0-or-later
// A copy read back from the device: flushed, its pages dropped from the cache, read anew.
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "Native.h"
#include "Shared.h"
#include "platform/Errors.h"
#include "platform/Verify.h"

namespace platform {
namespace posix {

int ReadBack(int out, const std::string& name, uint64_t expected) {
  // Dirty pages cannot be dropped: their writing to the device, waited for, makes them
  // clean. Only the data is written, without a journal commit per file (fdatasync's
  // cost, ten times the copy's on a phone's small files); the run's flush at its end
  // makes the names and sizes lasting.
  if (::sync_file_range(out, 0, 0,
                        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                            SYNC_FILE_RANGE_WAIT_AFTER) != 0 &&
      ::fdatasync(out) != 0 && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
    return errno;
  // The copy may have no name yet: reopened through /proc, for reading.
  char proc_path[64];
  std::snprintf(proc_path, sizeof proc_path, "/proc/self/fd/%d", out);
  Fd in(::open(proc_path, O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return errno;
  // Pages of a file are shared by all its descriptors: dropped here, every read below
  // goes to the device (a FUSE driver included), not to what the copy left in memory.
  ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_DONTNEED);
  if (const int e = shared::Injected(Call::ReadBack, name)) return e;
  static thread_local char buffer[1 << 17];
  Hash64 sum;
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(in.get(), buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    sum.Add(buffer, static_cast<size_t>(got));
    at += got;
  }
  return sum.Value() == expected ? 0 : kCopyDiffers;
}

}  // namespace posix

int SpaceOf(const Folder& folder, VolumeSpace& space) {
  struct statvfs fs;
  if (::fstatvfs(posix::FdOf(folder), &fs) != 0) return errno;
  const uint64_t unit = fs.f_frsize;
  shared::SpaceFrom(folder,
                    {uint64_t{fs.f_blocks} * unit, uint64_t{fs.f_bfree} * unit,
                     uint64_t{fs.f_bavail} * unit, uint64_t{fs.f_bsize}},
                    space);
  return 0;
}

}  // namespace platform
