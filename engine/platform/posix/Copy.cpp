// SPDX-License-Identifier: GPL-3.0-or-later
// A copy is an unnamed file (O_TMPFILE) given its name by a link that fails on a taken
// name; where the file system has no unnamed files, a hidden temporary renamed without
// replacing, or linked, or (FAT and exFAT through FUSE) looked for and renamed under a
// lock on the folder.
#include "platform/Copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/Errors.h"
#include "Native.h"
#include "Shared.h"

namespace platform {
namespace posix {

namespace {

// The umask applies to every file we create; knowing it spares a chmod per copy
// whenever the source's bits survive it anyway. Read from /proc, which leaves the mask
// alone: setting it to read it back would, for a moment, give the wrong bits to a file
// that another thread creates.
mode_t ReadUmask() {
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr)
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask);
  }
  const mode_t m = ::umask(022);
  ::umask(m);
  return m;
}

mode_t ProcessUmask() {
  static const mode_t mask = ReadUmask();
  return mask;
}

// A copy of a photo or a video starts on its way to the disk as soon as its bytes are
// in: the disk writes while the next files are copied, instead of all at the run's
// final flush. Small files are left to the kernel, which writes them out together
// far faster than one by one.
void StartWriting(int out, off_t size) {
  constexpr off_t kLargeFile = off_t{1} << 20;
  if (size >= kLargeFile) ::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether copies into `dir` make hidden temporaries, that is, whether the file system
// lacks unnamed files.
bool UsesHiddenTemps(int dir) {
  int error = shared::Injected(Call::TempFile, "");
  if (error == 0) {
    const int fd = ::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return false;
    }
    error = errno;
  }
  return TmpfileUnsupported(error);
}

// What the file system answered for a name at the moment of naming a copy. The
// temporary and the folder are there, so "no such file", "invalid" or "not permitted"
// can only be about the name: FUSE file systems answer so for names they cannot store.
int NamingError(int error) {
  return error == ENOENT || error == EINVAL || error == EPERM ? kNameRefused : error;
}

// Gives the finished temporary file `temp_name` the name `name`, never replacing one.
CopyResult NameHiddenTemp(int dir, Fd& temp, const std::string& temp_name,
                          const std::string& name, int& error) {
  const FolderLock lock(dir);
  // A FUSE or network file system may report a write error only when the file is
  // closed. Closing also drops the temporary's own lock, which the folder lock stands in
  // for until the name is given.
  if (::close(temp.release()) != 0 && errno != EINTR) {
    error = errno;
    return CopyResult::Failed;
  }
  error = shared::Injected(Call::RenameNoReplace, name);
  if (error == 0 && ::renameat2(dir, temp_name.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0)
    return CopyResult::Copied;
  if (error == 0) error = errno;
  if (error == EEXIST) return CopyResult::TargetExists;
  if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) return CopyResult::Failed;

  // No exclusive rename here: a hard link fails on a taken name just the same.
  error = shared::Injected(Call::LinkThenUnlink, name);
  if (error == 0 && ::linkat(dir, temp_name.c_str(), dir, name.c_str(), 0) == 0) {
    ::unlinkat(dir, temp_name.c_str(), 0);
    return CopyResult::Copied;
  }
  if (error == 0) error = errno;
  if (error == EEXIST) return CopyResult::TargetExists;
  if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS) return CopyResult::Failed;

  // Neither (FAT and exFAT through FUSE): look, then rename. The folder lock makes the
  // two one step for every copy this program makes into the folder, from any thread or
  // process, and the look is the file system's own lookup, which knows whether it takes
  // two names for one (letter case).
  struct stat st;
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return CopyResult::TargetExists;
  if (errno != ENOENT) {
    error = errno;
    return CopyResult::Failed;
  }
  if (::renameat(dir, temp_name.c_str(), dir, name.c_str()) == 0) return CopyResult::Copied;
  error = NamingError(errno);
  return CopyResult::Failed;
}

// Gives the unnamed file `temp` the name `name`; the link fails when the name is taken.
CopyResult NameUnnamed(int temp, int dir, const std::string& name, int& error) {
  error = shared::Injected(Call::Link, name);
  if (error != 0) return CopyResult::Failed;
  if (::linkat(temp, "", dir, name.c_str(), AT_EMPTY_PATH) == 0) return CopyResult::Copied;
  error = errno;
  if (error == ENOENT || error == EPERM) {
    // Linking by descriptor needs a capability that ordinary users lack; the same link
    // through /proc does not.
    char proc_path[64];
    std::snprintf(proc_path, sizeof proc_path, "/proc/self/fd/%d", temp);
    if (::linkat(AT_FDCWD, proc_path, dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return CopyResult::Copied;
    error = errno;
  }
  return error == EEXIST ? CopyResult::TargetExists : CopyResult::Failed;
}

// Opens the source and checks that it is a regular file. Returns 0 or the failure.
int OpenSource(const Folder& folder, const std::string& source, Fd& in, struct stat& st) {
  if (const int e = shared::InjectedAt(Call::OpenSource, folder, source)) return e;
  // O_NONBLOCK: should the file have turned into a FIFO since it was listed, opening it
  // must not wait for a writer.
  in.reset(::openat(FdOf(folder), source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (in.get() < 0) return errno;
  if (::fstat(in.get(), &st) != 0) return errno;
  return S_ISREG(st.st_mode) ? 0 : kNotRegularFile;
}

// The copy's file before it has a name: unnamed where the file system can, else hidden.
int MakeTemp(int dir, const std::string& name, mode_t mode, Fd& out, std::string& temp_name) {
  int error = shared::Injected(Call::TempFile, name);
  if (error == 0) {
    out.reset(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (out.get() < 0) error = errno;
  }
  if (out.get() >= 0) return 0;
  if (!TmpfileUnsupported(error)) return error;
  return MakeHiddenTemp(dir, name, mode, out, temp_name);
}

// The source's data, permission bits and times into the temporary, checked against a
// change of the source meanwhile, then the name.
CopyResult Finish(int in, const struct stat& before, int dir, Fd& out,
                  const std::string& temp_name, const std::string& name, int& error,
                  const std::atomic<bool>* stop, uint64_t* verified) {
  std::optional<Hash64> hash;
  if (verified != nullptr) hash.emplace();
  if ((error = CopyContents(in, out.get(), before, name, stop, hash ? &*hash : nullptr)) != 0)
    return error == kStopped ? CopyResult::Cancelled : CopyResult::Failed;
  if (!hash) StartWriting(out.get(), before.st_size);
  struct stat after;
  if (::fstat(in, &after) != 0) {
    error = errno;
    return CopyResult::Failed;
  }
  if (after.st_size != before.st_size || !SameTime(after.st_mtim, before.st_mtim)) {
    error = kSourceChanged;
    return CopyResult::Failed;
  }
  // Read back before the times are set: the read must not leave its own access time.
  if (hash && (error = ReadBack(out.get(), name, *verified = hash->Value())) != 0)
    return CopyResult::Failed;
  const mode_t mode = before.st_mode & 0777;
  if ((error = shared::Injected(Call::SetMode, name)) == 0 && (mode & ~ProcessUmask()) != mode &&
      ::fchmod(out.get(), mode) != 0)
    error = errno;
  // FAT and exFAT keep no permission bits: some of their drivers say so with these.
  if (error != 0 && error != ENOSYS && error != EOPNOTSUPP && error != EPERM)
    return CopyResult::Failed;
  const timespec times[2] = {before.st_atim, before.st_mtim};
  if ((error = shared::Injected(Call::SetTimes, name)) != 0) return CopyResult::Failed;
  if (::futimens(out.get(), times) != 0) {
    error = errno;
    return CopyResult::Failed;
  }
  if (temp_name.empty()) return NameUnnamed(out.get(), dir, name, error);
  return NameHiddenTemp(dir, out, temp_name, name, error);
}

}  // namespace
}  // namespace posix

CopyResult CopyNew(const Folder& source_folder, const std::string& source, const Folder& folder,
                   const std::string& name, int& error, const std::atomic<bool>* stop,
                   uint64_t* bytes, uint64_t* verified) {
  using namespace posix;
  error = 0;
  if (stop != nullptr && stop->load(std::memory_order_relaxed)) return CopyResult::Cancelled;
  Fd in;
  struct stat before;
  if ((error = OpenSource(source_folder, source, in, before)) != 0) return CopyResult::Failed;
  const int dir = FdOf(folder);
  Fd out;
  std::string temp_name;  // empty while the copy is an unnamed file
  if ((error = MakeTemp(dir, name, before.st_mode & 0777, out, temp_name)) != 0)
    return CopyResult::Failed;
  const CopyResult result = Finish(in.get(), before, dir, out, temp_name, name, error, stop, verified);
  if (result != CopyResult::Copied && !temp_name.empty()) {
    out.reset(-1);  // some FUSE file systems keep a removed file that is still open
    ::unlinkat(dir, temp_name.c_str(), 0);
  }
  if (result == CopyResult::Cancelled) error = 0;
  if (bytes != nullptr) *bytes = static_cast<uint64_t>(before.st_size);
  return result;
}

void ClearStaleTemps(const Folder& folder) {
  using namespace posix;
  const int dir = FdOf(folder);
  if (!UsesHiddenTemps(dir)) return;
  const FolderLock lock(dir);
  if (!lock.held()) return;  // without locks nothing proves a writer gone
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return;
  }
  std::vector<std::string> ours;
  while (const dirent* entry = ::readdir(listing)) {
    if (shared::IsOurTempName(entry->d_name)) ours.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  for (const std::string& name : ours) {
    Fd temp(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (temp.get() < 0 || ::fstat(temp.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Its writer locked it before the folder lock let anyone else look; a lock that can
    // be taken now means the writer has ended, whatever process or namespace it ran in.
    if (::flock(temp.get(), LOCK_EX | LOCK_NB) != 0) continue;
    temp.reset(-1);
    ::unlinkat(dir, name.c_str(), 0);
  }
}

void PrepareCopies() { posix::ProcessUmask(); }

}  // namespace platform
