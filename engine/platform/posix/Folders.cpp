// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/Errors.h"
#include "Native.h"
#include "Shared.h"

namespace platform {
namespace {

// Replaces `folder` only after the open succeeds, so on an error the caller's folder stays as it
// was. `path` is only kept as the folder's path; the lookup goes by `dir` and `name`. A link to a
// folder is followed, and a name that is no folder gives ENOTDIR.
int OpenIn(int dir, const std::string& name, const std::string& path, Folder& folder) {
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  folder = Folder(fd, path);
  return 0;
}

// What `name` is inside `dir`, without following a symbolic link.
int ProbeAt(int dir, const std::string& name, Presence& presence) {
  struct stat st;
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    presence = S_ISDIR(st.st_mode) ? Presence::Folder : Presence::File;
    return 0;
  }
  // Only ENOENT counts as absent. After any other error `presence` is left unset, so the result
  // must be checked first.
  if (errno != ENOENT) return errno;
  presence = Presence::Absent;
  return 0;
}

}  // namespace

// Leaves `other` with -1, so its destructor closes nothing and the descriptor has one owner.
// Without the self check, assigning a folder to itself would close the descriptor it goes on to
// keep.
Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = std::exchange(other.handle_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

Folder::~Folder() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

int OpenFolder(const std::string& path, Folder& folder) {
  return OpenIn(AT_FDCWD, path, path, folder);
}

int OpenFolderAt(const Folder& parent, const std::string& name, const std::string& path,
                 Folder& folder) {
  return OpenIn(posix::FdOf(parent), name, path, folder);
}

int MakeFolderAt(const Folder& parent, const std::string& name, const std::string& path,
                 Folder& folder) {
  if (const int e = shared::Injected(Call::MakeFolder, path)) return e;
  const int dir = posix::FdOf(parent);
  // EEXIST is no error here: the open below settles it, succeeding for a folder already there and
  // giving ENOTDIR for a file.
  if (::mkdirat(dir, name.c_str(), 0777) != 0 && errno != EEXIST) {
    const int error = errno;
    // The parent is open, so "no such file" or "invalid" is about the name, which FUSE
    // file systems answer for a name they cannot store; unless the parent was removed.
    struct stat st;
    // A removed folder that is still open can be queried, but has no links left; ENOENT is then
    // about the parent and not the name.
    if (error == ENOENT && ::fstat(dir, &st) == 0 && st.st_nlink == 0) return ENOENT;
    return error == ENOENT || error == EINVAL ? kNameRefused : error;
  }
  return OpenIn(dir, name, path, folder);
}

// Asks the file system itself, by making and removing an empty folder whose name ends in `name`.
// The prefix keeps the probe off an entry really called `name`.
int TryName(const Folder& folder, const std::string& name) {
  if (shared::PlainName(name)) return 0;
  const int dir = posix::FdOf(folder);
  const std::string probe = shared::HiddenTempName() + name;
  if (::mkdirat(dir, probe.c_str(), 0700) == 0) {
    ::unlinkat(dir, probe.c_str(), AT_REMOVEDIR);
    return 0;
  }
  const int error = errno;
  // The probe's name is longer than the one asked about: too long says nothing then.
  if (error == ENAMETOOLONG && name.size() <= NAME_MAX) return 0;
  // The folder is open: as for a real folder, these are about the name.
  return error == ENOENT || error == EINVAL || error == EPERM ? kNameRefused : error;
}

// Both names get the same prefix, so the second finds the folder made for the first only if the
// file system takes them as one. With "Foo" and "foo", one that ignores case finds it and sets
// `meet`. When the folder cannot be made, `meet` is left unset.
int NamesMeet(const Folder& folder, const std::string& a, const std::string& b, bool& meet) {
  const int dir = posix::FdOf(folder);
  const std::string prefix = shared::HiddenTempName();
  const std::string made = prefix + a;
  if (::mkdirat(dir, made.c_str(), 0700) != 0) return errno;
  struct stat st;
  meet = ::fstatat(dir, (prefix + b).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  // Worked out before the clean-up, which may change errno.
  const int error = meet || errno == ENOENT ? 0 : errno;
  ::unlinkat(dir, made.c_str(), AT_REMOVEDIR);
  return error;
}

int shared::MakeOneFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return 0;
  const int error = errno;
  // IsFolder follows links, so a link to a folder counts as made, while a file or a dangling link
  // gives ENOTDIR.
  if (error == EEXIST) return IsFolder(path) ? 0 : ENOTDIR;
  return error;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An inode number is unique only within its file system, hence the device as well. A failed lookup
// on either side counts as moved.
bool StillAt(const Folder& folder, const std::string& path) {
  struct stat open_one;
  struct stat named;
  return ::fstat(posix::FdOf(folder), &open_one) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open_one.st_dev == named.st_dev && open_one.st_ino == named.st_ino;
}

int Probe(const Folder& folder, const std::string& name, Presence& presence) {
  return ProbeAt(posix::FdOf(folder), name, presence);
}

int ProbePath(const std::string& path, Presence& presence) {
  return ProbeAt(AT_FDCWD, path, presence);
}

bool SamePlace(const std::string& a, const std::string& b) {
  struct stat sa;
  struct stat sb;
  return !a.empty() && !b.empty() && ::stat(a.c_str(), &sa) == 0 &&
         ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int CanCreateIn(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  // Adding an entry to a folder takes both write and search permission.
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

}  // namespace platform
