// SPDX-License-Identifier: GPL-3.0-or-later
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unordered_set>
#include <utility>

#include "Platform.h"
#include "Reasons.h"

namespace platform {
namespace {

FaultHook& Hook() {
  static FaultHook hook;
  return hook;
}

uint32_t (*g_tick_source)() = nullptr;

int Injected(Call call, std::string_view path) {
  const FaultHook& hook = Hook();
  return hook ? hook(call, path) : 0;
}

// The path of `name` inside `folder`, as the walk shows it.
std::string PathIn(const Folder& folder, const std::string& name) {
  const std::string& path = folder.path();
  if (path.empty()) return name;
  return path.back() == '/' ? path + name : path + '/' + name;
}

// The same for a call on `name` inside `folder`; the path is made only for a hook.
int InjectedAt(Call call, const Folder& folder, const std::string& name) {
  const FaultHook& hook = Hook();
  return hook ? hook(call, PathIn(folder, name)) : 0;
}

// Closes a descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

Kind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return Kind::File;
  if (S_ISDIR(mode)) return Kind::Folder;
  if (S_ISLNK(mode)) return Kind::Link;
  return Kind::Special;
}

Kind KindOfDirent(unsigned char type) {
  switch (type) {
    case DT_REG: return Kind::File;
    case DT_DIR: return Kind::Folder;
    case DT_LNK: return Kind::Link;
    case DT_UNKNOWN: return Kind::Unknown;
    default: return Kind::Special;
  }
}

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

bool TmpfileUnsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

bool CopyRangeUnsupported(int error) {
  return error == EXDEV || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS ||
         error == EBADF;
}

// A copy asked to stop, as opposed to one that failed.
constexpr int kStopped = 100099;

// Data moves in chunks of this size at most, so that a stop ends a copy at once even on
// a slow card; a call per MiB costs nothing next to the MiB itself.
constexpr off_t kChunk = off_t{1} << 20;

bool Stopped(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load(std::memory_order_relaxed);
}

struct DataCopy {
  int in;
  int out;
  const std::string& name;
  const std::atomic<bool>* stop;
  bool kernel = true;  // whether copy_file_range still works between these two files
};

// Copies at most `want` bytes at `at` with a plain read and write. Returns the bytes
// copied (0 at the end of the file) or -1 with errno set.
ssize_t CopyByReading(int in, int out, off_t at, size_t want) {
  static thread_local char buffer[1 << 17];
  ssize_t got;
  do {
    got = ::pread(in, buffer, std::min(want, sizeof buffer), at);
  } while (got < 0 && errno == EINTR);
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
    if (const int e = Injected(Call::CopyData, c.name)) return e;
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
      n = CopyByReading(c.in, c.out, from, want);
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

// Copies the data of a file whose state is `st`. A file with fewer blocks than its size
// holds holes: only its data is copied, and the holes stay holes where the file system
// of the copy has them (a 4 GiB video file that holds 1 MiB stays 1 MiB on the disk).
int CopyContents(DataCopy& c, const struct stat& st) {
  const off_t size = st.st_size;
  if (st.st_blocks * 512 >= size) return CopyExtent(c, 0, size);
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

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Held while a hidden temporary is created, given its name or cleared away. The threads
// of this process take turns through the mutex, other processes through the lock on the
// folder: a clean-up never meets a live temporary that is not locked yet, and copies
// into one folder are named one at a time.
class FolderLock {
 public:
  explicit FolderLock(int dir) : guard_(Mutex()), dir_(dir) {
    do {
      held_ = ::flock(dir, LOCK_EX) == 0;
    } while (!held_ && errno == EINTR);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() {
    if (held_) ::flock(dir_, LOCK_UN);
  }
  bool held() const { return held_; }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }

  std::lock_guard<std::mutex> guard_;
  int dir_;
  bool held_ = false;
};

constexpr char kTempHead[] = ".trimagor-";
constexpr char kTempTail[] = ".tmp";
constexpr std::size_t kTempDigits = 16;

// A hidden temporary is ".trimagor-" followed by 16 random hexadecimal digits and ".tmp":
// no other program makes such names, and no two copies draw the same one.
std::string HiddenTempName() {
  uint64_t token = 0;
  if (::getrandom(&token, sizeof token, 0) != static_cast<ssize_t>(sizeof token)) {
    static std::atomic<uint64_t> sequence{0};
    token = static_cast<uint64_t>(::getpid()) << 40 ^
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            sequence.fetch_add(1) * 0x9E3779B97F4A7C15u;
  }
  char name[64];
  std::snprintf(name, sizeof name, "%s%016llx%s", kTempHead,
                static_cast<unsigned long long>(token), kTempTail);
  return name;
}

bool IsOurTempName(std::string_view name) {
  const std::size_t head = sizeof kTempHead - 1;
  const std::size_t tail = sizeof kTempTail - 1;
  if (name.size() != head + kTempDigits + tail || !name.starts_with(kTempHead) ||
      !name.ends_with(kTempTail))
    return false;
  return std::all_of(name.begin() + head, name.end() - tail, [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  });
}

// Creates the hidden temporary of a copy of `name` and locks it for the copy's life.
int MakeHiddenTemp(int dir, const std::string& name, mode_t mode, Fd& out,
                   std::string& temp_name) {
  if (const int e = Injected(Call::NamedTemp, name)) return e;
  const FolderLock lock(dir);
  for (int attempt = 0; attempt < 4; ++attempt) {
    temp_name = HiddenTempName();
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

// Whether copies into `dir` make hidden temporaries, that is, whether the file system
// lacks unnamed files.
bool UsesHiddenTemps(int dir) {
  int error = Injected(Call::TempFile, "");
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
  error = Injected(Call::RenameNoReplace, name);
  if (error == 0 && ::renameat2(dir, temp_name.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0)
    return CopyResult::Copied;
  if (error == 0) error = errno;
  if (error == EEXIST) return CopyResult::TargetExists;
  if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) return CopyResult::Failed;

  // No exclusive rename here: a hard link fails on a taken name just the same.
  error = Injected(Call::LinkThenUnlink, name);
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
  error = Injected(Call::Link, name);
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

// What `name` is inside `dir`, without following a symbolic link.
int ProbeAt(int dir, const std::string& name, Presence& presence) {
  struct stat st;
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    presence = S_ISDIR(st.st_mode) ? Presence::Folder : Presence::File;
    return 0;
  }
  if (errno == ENOENT) {
    presence = Presence::Absent;
    return 0;
  }
  return errno;
}

}  // namespace

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

int OpenFolder(const std::string& path, Folder& folder) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  folder = Folder(fd, path);
  return 0;
}

int OpenFolderAt(const Folder& parent, const std::string& name, const std::string& path,
                 Folder& folder) {
  const int fd = ::openat(parent.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  folder = Folder(fd, path);
  return 0;
}

Listing ListFolder(const Folder& folder) {
  Listing listing;
  if ((listing.error = Injected(Call::List, folder.path())) != 0) return listing;
  // The listing reads through a descriptor of its own: the folder's stays where it is,
  // for the files and folders inside it.
  const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    listing.error = errno;
    return listing;
  }
  struct stat st;
  if (::fstat(fd, &st) == 0) {
    listing.device = st.st_dev;
    listing.inode = st.st_ino;
  }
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
    listing.entries.push_back(Entry{name, KindOfDirent(entry->d_type)});
  }
  if (errno != 0) listing.error = errno;
  ::closedir(dir);
  return listing;
}

namespace {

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

int StatFollow(const std::string& path, FileInfo& info) {
  if (const int e = Injected(Call::Stat, path)) return e;
  return StatInto(AT_FDCWD, path.c_str(), info);
}

int StatAt(const Folder& folder, const std::string& name, FileInfo& info) {
  if (const int e = InjectedAt(Call::Stat, folder, name)) return e;
  return StatInto(folder.fd(), name.c_str(), info);
}

bool StillAt(const Folder& folder, const std::string& path) {
  struct stat open_one;
  struct stat named;
  return ::fstat(folder.fd(), &open_one) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open_one.st_dev == named.st_dev && open_one.st_ino == named.st_ino;
}

int SameBytes(const Folder& a_folder, const std::string& a, const Folder& b_folder,
              const std::string& b, bool& same) {
  if (const int e = InjectedAt(Call::Compare, a_folder, a)) return e;
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  Fd fa(::openat(a_folder.fd(), a.c_str(), kFlags));
  if (fa.get() < 0) return errno;
  Fd fb(::openat(b_folder.fd(), b.c_str(), kFlags));
  if (fb.get() < 0) return errno;
  static thread_local char left[1 << 16];
  static thread_local char right[1 << 16];
  same = false;
  for (;;) {
    const ssize_t got = ::read(fa.get(), left, sizeof left);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    ssize_t put = 0;
    while (put < got) {
      const ssize_t n = ::read(fb.get(), right + put, static_cast<size_t>(got - put));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return 0;  // the second one is shorter
      put += n;
    }
    if (std::memcmp(left, right, static_cast<size_t>(got)) != 0) return 0;
    if (got == 0) {
      char extra;
      const ssize_t n = ::read(fb.get(), &extra, 1);
      if (n < 0) return errno;
      same = n == 0;
      return 0;
    }
  }
}

bool LocalYearMonth(std::time_t t, int& year, int& month) {
  std::tm local;
  if (::localtime_r(&t, &local) == nullptr) return false;
  year = local.tm_year + 1900;
  month = local.tm_mon + 1;
  return true;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int MakeFolders(const std::string& path) {
  if (const int e = Injected(Call::MakeFolder, path)) return e;
  if (path.empty()) return ENOENT;
  if (::mkdir(path.c_str(), 0777) == 0) return 0;
  int error = errno;
  if (error == EEXIST) return IsFolder(path) ? 0 : ENOTDIR;
  if (error != ENOENT) return error;
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  const std::size_t slash = path.rfind('/', end - 1);
  if (slash == std::string::npos || slash == 0) return error;
  if (const int e = MakeFolders(path.substr(0, slash))) return e;
  if (::mkdir(path.c_str(), 0777) == 0) return 0;
  error = errno;
  if (error == EEXIST && IsFolder(path)) return 0;
  // The parent is there now: FUSE file systems say "no such file" or "invalid" for a
  // name they cannot store.
  return error == ENOENT || error == EINVAL ? kNameRefused : error;
}

int MakeAndOpenFolder(const std::string& path, Folder& folder) {
  if (const int e = MakeFolders(path)) return e;
  return OpenFolder(path, folder);
}

int MakeFolderAt(const Folder& parent, const std::string& name, const std::string& path,
                 Folder& folder) {
  if (const int e = Injected(Call::MakeFolder, path)) return e;
  if (::mkdirat(parent.fd(), name.c_str(), 0777) != 0 && errno != EEXIST) {
    const int error = errno;
    // The parent is open, so "no such file" or "invalid" is about the name, which FUSE
    // file systems answer for a name they cannot store; unless the parent was removed.
    struct stat st;
    if (error == ENOENT && ::fstat(parent.fd(), &st) == 0 && st.st_nlink == 0) return ENOENT;
    return error == ENOENT || error == EINVAL ? kNameRefused : error;
  }
  const int fd = ::openat(parent.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  folder = Folder(fd, path);
  return 0;
}

int Probe(const Folder& folder, const std::string& name, Presence& presence) {
  return ProbeAt(folder.fd(), name, presence);
}

int ProbePath(const std::string& path, Presence& presence) {
  return ProbeAt(AT_FDCWD, path, presence);
}


CopyResult CopyNew(const Folder& source_folder, const std::string& source, const Folder& folder,
                   const std::string& name, int& error, const std::atomic<bool>* stop) {
  error = 0;
  if (Stopped(stop)) return CopyResult::Cancelled;
  const int dir = folder.fd();
  if ((error = InjectedAt(Call::OpenSource, source_folder, source)) != 0) return CopyResult::Failed;
  // O_NONBLOCK: should the file have turned into a FIFO since it was listed, opening it
  // must not wait for a writer.
  Fd in(::openat(source_folder.fd(), source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (in.get() < 0) {
    error = errno;
    return CopyResult::Failed;
  }
  struct stat before;
  if (::fstat(in.get(), &before) != 0) {
    error = errno;
    return CopyResult::Failed;
  }
  if (!S_ISREG(before.st_mode)) {
    error = kNotRegularFile;
    return CopyResult::Failed;
  }
  const mode_t mode = before.st_mode & 0777;

  Fd out;
  std::string temp_name;  // empty while the copy is an unnamed file
  error = Injected(Call::TempFile, name);
  if (error == 0) {
    out.reset(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (out.get() < 0) error = errno;
  }
  if (out.get() < 0) {
    if (!TmpfileUnsupported(error)) return CopyResult::Failed;
    if ((error = MakeHiddenTemp(dir, name, mode, out, temp_name)) != 0) return CopyResult::Failed;
  }

  auto finish = [&]() -> CopyResult {
    DataCopy data{in.get(), out.get(), name, stop};
    if ((error = CopyContents(data, before)) != 0)
      return error == kStopped ? CopyResult::Cancelled : CopyResult::Failed;
    struct stat after;
    if (::fstat(in.get(), &after) != 0) {
      error = errno;
      return CopyResult::Failed;
    }
    if (after.st_size != before.st_size || !SameTime(after.st_mtim, before.st_mtim)) {
      error = kSourceChanged;
      return CopyResult::Failed;
    }
    if ((error = Injected(Call::SetMode, name)) == 0 && (mode & ~ProcessUmask()) != mode &&
        ::fchmod(out.get(), mode) != 0)
      error = errno;
    // FAT and exFAT keep no permission bits: some of their drivers say so with these.
    if (error != 0 && error != ENOSYS && error != EOPNOTSUPP && error != EPERM)
      return CopyResult::Failed;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    if ((error = Injected(Call::SetTimes, name)) != 0) return CopyResult::Failed;
    if (::futimens(out.get(), times) != 0) {
      error = errno;
      return CopyResult::Failed;
    }
    if (temp_name.empty()) return NameUnnamed(out.get(), dir, name, error);
    return NameHiddenTemp(dir, out, temp_name, name, error);
  };

  const CopyResult result = finish();
  if (result != CopyResult::Copied && !temp_name.empty()) {
    out.reset(-1);  // some FUSE file systems keep a removed file that is still open
    ::unlinkat(dir, temp_name.c_str(), 0);
  }
  if (result == CopyResult::Cancelled) error = 0;
  return result;
}

void ClearStaleTemps(const Folder& folder) {
  const int dir = folder.fd();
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
    if (IsOurTempName(entry->d_name)) ours.emplace_back(entry->d_name);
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

namespace {

std::string SwapLetterCase(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return name;
}

// Looks for a name in `dir` whose other letter case is not listed: whether the file
// system finds it under that case answers the question. Returns 1 (ignores case),
// 0 (does not) or -1 (no such name here).
int CaseAnswerFromEntries(int dir) {
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return -1;
  }
  std::unordered_set<std::string> names;
  while (const dirent* entry = ::readdir(listing)) names.emplace(entry->d_name);
  ::closedir(listing);
  for (const std::string& name : names) {
    const std::string other = SwapLetterCase(name);
    if (other == name || names.count(other) != 0) continue;
    struct stat st;
    if (::fstatat(dir, other.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return 1;
    if (errno == ENOENT) return 0;
  }
  return -1;
}

bool CaseBlindFileSystemType(int dir) {
  struct statfs fs;
  if (::fstatfs(dir, &fs) != 0) return false;
  switch (static_cast<uint32_t>(fs.f_type)) {
    case 0x4d44u:       // FAT
    case 0x2011BAB0u:   // exFAT
    case 0xFF534D42u:   // CIFS
    case 0xFE534D42u:   // SMB2
    case 0x517Bu:       // SMB
      return true;
    default:
      return false;
  }
}

}  // namespace

bool NamesIgnoreCase(const std::string& path) {
  std::string folder = path;
  while (!folder.empty() && !IsFolder(folder)) {
    const std::size_t slash = folder.find_last_of('/', folder.find_last_not_of('/'));
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash == 0 ? 1 : slash);
  }
  Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return false;
  struct stat here;
  if (::fstat(dir.get(), &here) != 0) return false;
  const dev_t device = here.st_dev;
  // Any name on the same file system will do: climb until one answers or the file
  // system ends.
  for (;;) {
    if (const int answer = CaseAnswerFromEntries(dir.get()); answer >= 0) return answer == 1;
    Fd parent(::openat(dir.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat above;
    if (parent.get() < 0 || ::fstat(parent.get(), &above) != 0 || above.st_dev != device ||
        above.st_ino == here.st_ino)
      break;
    here = above;
    dir.reset(parent.release());
  }
  return CaseBlindFileSystemType(dir.get());
}

int FlushFileSystem(const Folder& folder) {
  if (const int e = Injected(Call::Flush, folder.path())) return e;
  return ::syncfs(folder.fd()) == 0 ? 0 : errno;
}

int StoreTime(const Folder& folder, int64_t given_ns, int64_t& stored_ns) {
  const int dir = folder.fd();
  Fd probe;
  std::string temp_name;
  int error = Injected(Call::TempFile, folder.path());
  if (error == 0) {
    probe.reset(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (probe.get() < 0) error = errno;
  }
  if (probe.get() < 0) {
    if (!TmpfileUnsupported(error)) return error;
    if ((error = MakeHiddenTemp(dir, folder.path(), 0600, probe, temp_name)) != 0) return error;
  }
  const timespec given = {static_cast<time_t>(given_ns / 1'000'000'000),
                          static_cast<long>(given_ns % 1'000'000'000)};
  const timespec times[2] = {given, given};
  struct stat st;
  error = ::futimens(probe.get(), times) == 0 && ::fstat(probe.get(), &st) == 0 ? 0 : errno;
  if (!temp_name.empty()) {
    probe.reset(-1);
    ::unlinkat(dir, temp_name.c_str(), 0);
  }
  if (error == 0) stored_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return error;
}

uint32_t Ticks() {
  if (g_tick_source != nullptr) return g_tick_source();
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const auto ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

std::string ReasonText(int error) {
  const char* words = CommonReason(error);
  return words != nullptr ? words : std::strerror(error);
}

void PrepareCopies() { ProcessUmask(); }

void SetFaultHook(FaultHook hook) { Hook() = std::move(hook); }

void SetTickSource(uint32_t (*ticks)()) { g_tick_source = ticks; }

// --- The program's own files -------------------------------------------------------------

namespace {

int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int ReadAt(int fd, uint64_t offset, std::size_t size, std::string& out) {
  out.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n =
        ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  out.resize(done);
  return 0;
}

int OpenRegular(const std::string& path, Fd& fd, uint64_t& size) {
  if (const int e = Injected(Call::ReadOwnFile, path)) return e;
  fd.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return errno;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  size = static_cast<uint64_t>(st.st_size);
  return 0;
}

// The file a chain of symbolic links at `path` ends in (`path` itself when it is no link);
// the last one may be missing. Relative links count from the folder that holds them.
int FollowLinks(const std::string& path, std::string& target) {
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

}  // namespace

bool LocalDateTime(std::time_t t, LocalClock& clock) {
  std::tm local;
  if (::localtime_r(&t, &local) == nullptr) return false;
  clock = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
           local.tm_hour,        local.tm_min,     local.tm_sec};
  return true;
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
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

int RegularFileSize(const std::string& path, uint64_t& size) {
  Fd fd;
  return OpenRegular(path, fd, size);
}

int ReadFileRange(const std::string& path, uint64_t offset, std::size_t size, std::string& out) {
  Fd fd;
  uint64_t file_size = 0;
  if (const int e = OpenRegular(path, fd, file_size)) return e;
  return ReadAt(fd.get(), offset, size, out);
}

bool WriteLocked(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Root may write anything; a file without a single write bit was locked all the same.
  if (::geteuid() == 0) return (st.st_mode & 0222) == 0;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

int ReplaceFileContents(const std::string& requested, uint64_t keep_head,
                        std::string_view content) {
  if (const int e = Injected(Call::WriteOwnFile, requested)) return e;
  // The new file takes the place of the one the links lead to; the links stay links.
  std::string path;
  if (const int e = FollowLinks(requested, path)) return e;
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (const int e = MakeFolders(path.substr(0, slash))) return e;
  }
  mode_t mode = 0644;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;

  std::string temp = path + ".tmp-XXXXXX";
  Fd out(::mkostemp(temp.data(), O_CLOEXEC));
  if (out.get() < 0) return errno;
  auto fail = [&temp](int error) {
    ::unlink(temp.c_str());
    return error;
  };
  if (keep_head > 0) {
    Fd in;
    uint64_t size = 0;
    if (const int e = OpenRegular(path, in, size)) return fail(e);
    std::string chunk;
    for (uint64_t at = 0; at < keep_head;) {
      const auto n = static_cast<std::size_t>(std::min<uint64_t>(keep_head - at, 1u << 20));
      if (const int e = ReadAt(in.get(), at, n, chunk)) return fail(e);
      if (chunk.empty()) break;  // the file shrank meanwhile: keep what is left of it
      if (const int e = WriteAll(out.get(), chunk.data(), chunk.size())) return fail(e);
      at += chunk.size();
    }
  }
  if (const int e = WriteAll(out.get(), content.data(), content.size())) return fail(e);
  if (::fchmod(out.get(), mode) != 0) return fail(errno);
  if (::fsync(out.get()) != 0) return fail(errno);
  if (::close(out.release()) != 0) return fail(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
  return 0;
}

int AppendLines(const std::string& path, std::string_view lines) {
  if (const int e = Injected(Call::WriteOwnFile, path)) return e;
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (const int e = MakeFolders(path.substr(0, slash))) return e;
  }
  Fd fd(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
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
      ::pread(fd.get(), &last, 1, st.st_size - 1) == 1 && last != '\n' && last != '\r')
    text = "\r\n";
  text += lines;
  if (const int e = WriteAll(fd.get(), text.data(), text.size())) return e;
  return ::fsync(fd.get()) == 0 ? 0 : errno;
}

}  // namespace platform
