// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "Native.h"
#include "Shared.h"

namespace platform {
namespace posix {

namespace {

// The date helper's lock-down lets a descriptor be examined by the fstat call alone:
// glibc's fstat names the file by an empty path to newfstatat, and a system call filter
// cannot tell an empty path from any other. Where the kernel's record is glibc's own,
// the call is made directly.
int StatOpen(int fd, struct stat& st) {
#if defined(__linux__) && defined(__LP64__) && defined(SYS_fstat)
  return static_cast<int>(::syscall(SYS_fstat, fd, &st));
#else
  return ::fstat(fd, &st);
#endif
}

Kind KindOfDirent(unsigned char type) {
  switch (type) {
    case DT_REG:
      return Kind::File;
    case DT_DIR:
      return Kind::Folder;
    case DT_LNK:
      return Kind::Link;
    case DT_UNKNOWN:
      return Kind::Unknown;
    default:
      return Kind::Special;
  }
}

int StatInto(int dir, const char* name, FileInfo& info) {
  struct stat st;
  if (::fstatat(dir, name, &st, 0) != 0) return errno;
  info.kind = KindOfMode(st.st_mode);
  info.mtime = st.st_mtim.tv_sec;
  info.mtime_nsec = st.st_mtim.tv_nsec;
  info.size = static_cast<uint64_t>(st.st_size);
  return 0;
}

}  // namespace
}  // namespace posix

Listing ListFolder(const Folder& folder) {
  Listing listing;
  if ((listing.error = shared::Injected(Call::List, folder.path())) != 0) return listing;
  // The listing reads through a descriptor of its own: the folder's stays where it is,
  // for the files and folders inside it.
  const int fd = ::openat(posix::FdOf(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    listing.error = errno;
    return listing;
  }
  struct stat st;
  if (::fstat(fd, &st) == 0) listing.id = {st.st_dev, st.st_ino};
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    listing.error = errno;
    ::close(fd);
    return listing;
  }
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    listing.entries.push_back(Entry{name, posix::KindOfDirent(entry->d_type)});
  }
  if (errno != 0) listing.error = errno;
  ::closedir(dir);
  return listing;
}

int StatFollow(const std::string& path, FileInfo& info) {
  if (const int e = shared::Injected(Call::Stat, path)) return e;
  return posix::StatInto(AT_FDCWD, path.c_str(), info);
}

int StatAt(const Folder& folder, const std::string& name, FileInfo& info) {
  if (const int e = shared::InjectedAt(Call::Stat, folder, name)) return e;
  return posix::StatInto(posix::FdOf(folder), name.c_str(), info);
}

int shared::OpenReadOnly(const Folder* folder, const std::string& name, intptr_t& handle) {
  // O_NONBLOCK: a name that became a FIFO since it was listed must not hang the run.
  const int fd = ::openat(folder != nullptr ? posix::FdOf(*folder) : AT_FDCWD, name.c_str(),
                          O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno;
  handle = fd;
  return 0;
}

void shared::CloseFile(intptr_t handle) {
  ::close(static_cast<int>(handle));
}

int shared::RegularFileInfo(intptr_t handle, FileInfo& info) {
  struct stat st;
  if (posix::StatOpen(static_cast<int>(handle), st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  info.kind = Kind::File;
  info.size = static_cast<uint64_t>(st.st_size);
  info.mtime = st.st_mtim.tv_sec;
  info.mtime_nsec = st.st_mtim.tv_nsec;
  return 0;
}

int shared::ReadFileAt(intptr_t handle, uint64_t offset, void* buffer, std::size_t count,
                       std::size_t& got) {
  got = 0;
  while (got < count) {
    const ssize_t n = ::pread(static_cast<int>(handle), static_cast<char*>(buffer) + got,
                              count - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

int ProbeOpen(const Folder& folder, const std::string& name, Presence& presence,
              ReadOnlyFile& file) {
  const int fd = ::openat(posix::FdOf(folder), name.c_str(),
                          O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0 && errno == ENOENT) {
    presence = Presence::Absent;
    return 0;
  }
  if (fd >= 0) {
    const int error = file.Adopt(fd);
    if (error == 0 || error == EISDIR) {
      presence = error == 0 ? Presence::File : Presence::Folder;
      return 0;
    }
  }
  return Probe(folder, name, presence);
}

}  // namespace platform
