// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the bytes of a copy: in the kernel where it can, by steps a stop can cut short.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/Errors.h"
#include "Native.h"
#include "Shared.h"

namespace platform::posix {
namespace {

// Data moves in chunks of this size at most, so that a stop ends a copy at once even on
// a slow card; a call per MiB costs nothing next to the MiB itself.
constexpr off_t kChunk = off_t{1} << 20;

bool Stopped(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load(std::memory_order_relaxed);
}

bool CopyRangeUnsupported(int error) {
  return error == EXDEV || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS ||
         error == EBADF;
}

struct DataCopy {
  int in;
  int out;
  const std::string& name;
  const std::atomic<bool>* stop;
  bool kernel = true;  // whether copy_file_range still works between these two files
  Hash64* hash = nullptr;
};

// Copies at most `want` bytes at `at` with a plain read and write. Returns the bytes
// copied (0 at the end of the file) or -1 with errno set.
ssize_t CopyByReading(int in, int out, off_t at, size_t want, Hash64* hash) {
  static thread_local char buffer[1 << 17];
  ssize_t got;
  do {
    got = ::pread(in, buffer, std::min(want, sizeof buffer), at);
  } while (got < 0 && errno == EINTR);
  if (got > 0 && hash != nullptr) hash->Add(buffer, static_cast<size_t>(got));
  for (ssize_t done = 0; done < got;) {
    const ssize_t put = ::pwrite(out, buffer + done, static_cast<size_t>(got - done), at + done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return -1;
    }
    done += put;
  }
  return got;
}

// Copies bytes [from, to) of the source to the same place in the copy, in the kernel
// where it can (sharing blocks where the file system can), else by reading and writing.
int CopyExtent(DataCopy& c, off_t from, off_t to) {
  while (from < to) {
    if (Stopped(c.stop)) return kStopped;
    if (const int e = shared::Injected(Call::CopyData, c.name)) return e;
    const auto want = static_cast<size_t>(std::min(kChunk, to - from));
    ssize_t n = -1;
    if (c.kernel) {
      off_t in_at = from;
      off_t out_at = from;
      n = ::copy_file_range(c.in, &in_at, c.out, &out_at, want, 0);
      if (n < 0 && CopyRangeUnsupported(errno)) {
        c.kernel = false;
        continue;
      }
    } else {
      n = CopyByReading(c.in, c.out, from, want, c.hash);
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return kSourceChanged;  // the file ends before the size it had
    from += n;
  }
  return 0;
}

// Makes the copy `to` bytes long, from `from`: a hole where the file system has holes,
// zeros written out where it has none (FAT, exFAT), by steps short enough there for a
// stop to take effect at once.
int GrowTo(DataCopy& c, off_t from, off_t to) {
  constexpr off_t kStep = 16 * kChunk;
  while (from < to) {
    if (Stopped(c.stop)) return kStopped;
    from = std::min(to, from + kStep);
    if (::ftruncate(c.out, from) != 0) return errno;
  }
  return 0;
}

}  // namespace

// A file with fewer blocks than its size holds holes: only its data is copied, and the
// holes stay holes where the file system of the copy has them (a 4 GiB video file that
// holds 1 MiB stays 1 MiB on the disk).
int CopyContents(int in, int out, const struct stat& st, const std::string& name,
                 const std::atomic<bool>* stop, Hash64* hash) {
  // A hash needs the bytes: the kernel's copy would move them past the program, and a
  // second read of the source would cost as much as the copy.
  DataCopy c{in, out, name, stop, hash == nullptr, hash};
  const off_t size = st.st_size;
  if (hash != nullptr || st.st_blocks * 512 >= size) return CopyExtent(c, 0, size);
  off_t at = 0;
  while (at < size) {
    off_t data = ::lseek(c.in, at, SEEK_DATA);
    if (data < 0 && errno != ENXIO) return CopyExtent(c, at, size);
    if (data < 0 || data >= size) break;  // nothing but a hole up to the end
    off_t hole = ::lseek(c.in, data, SEEK_HOLE);
    if (hole < 0 || hole > size) hole = size;
    if (const int e = GrowTo(c, at, data)) return e;
    if (const int e = CopyExtent(c, data, hole)) return e;
    at = hole;
  }
  return GrowTo(c, at, size);
}

}  // namespace platform::posix
