// SPDX-License-Identifier: GPL-3.0-or-later
#include "Native.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "Shared.h"

namespace platform::posix {

Kind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return Kind::File;
  if (S_ISDIR(mode)) return Kind::Folder;
  if (S_ISLNK(mode)) return Kind::Link;
  return Kind::Special;
}

bool TmpfileUnsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

// The mutex is taken first, as `guard_` is declared first, and freed last, after the destructor's
// unlock. It is one for all folders and not recursive: a thread that holds one FolderLock must not
// make another. If flock fails, `held_` stays false but the mutex is still held.
FolderLock::FolderLock(int dir) : guard_([]() -> std::mutex& {
  static std::mutex mutex;
  return mutex;
}()), dir_(dir) {
  do {
    held_ = ::flock(dir, LOCK_EX) == 0;
  } while (!held_ && errno == EINTR);
}

FolderLock::~FolderLock() {
  if (held_) ::flock(dir_, LOCK_UN);
}

int MakeHiddenTemp(int dir, const std::string& name, mode_t mode, Fd& out, std::string& temp_name) {
  if (const int e = shared::Injected(Call::NamedTemp, name)) return e;
  const FolderLock lock(dir);
  for (int attempt = 0; attempt < 4; ++attempt) {
    temp_name = shared::HiddenTempName();
    // O_EXCL makes a name already taken fail with EEXIST, and the loop draws a new one, up to four
    // times.
    out.reset(::openat(dir, temp_name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode));
    if (out.get() >= 0) {
      // Where the file system has no locks, no clean-up can prove the copy over either.
      ::flock(out.get(), LOCK_EX | LOCK_NB);
      return 0;
    }
    if (errno != EEXIST) break;
  }
  const int error = errno;
  temp_name.clear();
  return error;
}

}  // namespace platform::posix
