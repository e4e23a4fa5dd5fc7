// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OwnFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "Native.h"
#include "Shared.h"

namespace platform {
namespace {

int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

bool WriteLocked(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Root may write anything; a file without a single write bit was locked all the same.
  if (::geteuid() == 0) return (st.st_mode & 0222) == 0;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// Relative links count from the folder that holds them.
int shared::FinalPathOf(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    if (hops == 40) return ELOOP;
    std::string link(4096, '\0');  // PATH_MAX on Linux
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) == link.size()) return ENAMETOOLONG;
    link.resize(static_cast<std::size_t>(n));
    const std::size_t slash = target.find_last_of('/');
    if (link.empty() || link[0] == '/' || slash == std::string::npos) {
      target = link;
    } else {
      target = target.substr(0, slash + 1) + link;
    }
  }
}

shared::ReplacementFile::~ReplacementFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

int shared::ReplacementFile::Create(const std::string& path) {
  path_ = path;
  std::string temp = path + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  handle_ = fd;
  temp_ = temp;
  return 0;
}

int shared::ReplacementFile::Write(std::string_view data) {
  return WriteAll(static_cast<int>(handle_), data);
}

int shared::ReplacementFile::Commit() {
  const int fd = static_cast<int>(std::exchange(handle_, -1));
  posix::Fd out(fd);
  // The new file keeps the old one's permission bits.
  mode_t mode = 0644;
  struct stat old {};
  if (::stat(path_.c_str(), &old) == 0) mode = old.st_mode & 07777;
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) return errno;
  if (::close(out.release()) != 0) return errno;
  if (::rename(temp_.c_str(), path_.c_str()) != 0) return errno;
  temp_.clear();
  return 0;
}

int AppendLines(const std::string& path, std::string_view lines) {
  if (const int e = shared::Injected(Call::WriteOwnFile, path)) return e;
  if (const int e = shared::MakeParentOf(path)) return e;
  posix::Fd fd(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                      0666));
  // A log one may append to but not read: the end of its last line goes unchecked.
  const bool readable = fd.get() >= 0;
  if (!readable && errno == EACCES)
    fd.reset(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
  if (fd.get() < 0) return errno;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  // The lock covers the look at the last byte as well as the write: another program
  // appending in between could otherwise leave its line glued to ours.
  while (::flock(fd.get(), LOCK_EX) != 0) {
    if (errno != EINTR) break;  // a file system without locks still gets its one write
  }
  std::string text;
  char last = '\n';
  if (readable && ::fstat(fd.get(), &st) == 0 && st.st_size > 0 &&
      ::pread(fd.get(), &last, 1, st.st_size - 1) == 1 && shared::NeedsLineEnd(last))
    text = "\r\n";
  text += lines;
  if (const int e = WriteAll(fd.get(), text)) return e;
  return ::fsync(fd.get()) == 0 ? 0 : errno;
}

}  // namespace platform
