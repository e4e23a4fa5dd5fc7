#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <utility>

#include "Platform.h"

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
  void release() { fd_ = -1; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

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

// Copies what is left of `in` into `out` with plain reads and writes.
int CopyByReading(int in, int out, off_t& copied) {
  static thread_local char buffer[1 << 17];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += put;
    }
    copied += got;
  }
}

// Copies `size` bytes in the kernel (sharing blocks where the file system can), falling
// back to reads and writes where the kernel cannot.
int CopyData(int in, int out, off_t size, off_t& copied) {
  copied = 0;
  while (copied < size) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr,
                                        static_cast<size_t>(size - copied), 0);
    if (n > 0) {
      copied += n;
      continue;
    }
    if (n == 0) return 0;  // shorter than it said: the caller compares sizes
    if (errno == EINTR) continue;
    if (copied == 0 && CopyRangeUnsupported(errno)) return CopyByReading(in, out, copied);
    return errno;
  }
  return 0;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool IsOurTempName(const char* name, long& pid) {
  unsigned sequence = 0;
  int end = 0;
  return std::sscanf(name, ".trimagor-%ld-%u.tmp%n", &pid, &sequence, &end) == 2 &&
         name[end] == 0;
}

// Where the file system has no unnamed files, a copy killed halfway leaves its hidden
// temporary behind. The first time this process writes one into a folder, it removes
// those of processes that no longer run.
void RemoveStaleTemps(int dir) {
  struct stat st;
  if (::fstat(dir, &st) != 0) return;
  static std::mutex mutex;  // copies run on several threads
  static std::set<std::pair<dev_t, ino_t>> cleaned;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!cleaned.emplace(st.st_dev, st.st_ino).second) return;
  }
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(listing)) {
    long pid = 0;
    if (IsOurTempName(entry->d_name, pid) && pid != ::getpid() &&
        ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      ::unlinkat(dir, entry->d_name, 0);
  }
  ::closedir(listing);
}

std::string HiddenTempName() {
  static std::atomic<unsigned> sequence{0};
  char name[64];
  std::snprintf(name, sizeof name, ".trimagor-%ld-%u.tmp", static_cast<long>(::getpid()),
                sequence.fetch_add(1));
  return name;
}

// Gives the finished temporary file `temp_name` the name `name`, never replacing one.
CopyResult NameHiddenTemp(int dir, const std::string& temp_name, const std::string& name,
                          int& error) {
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

  // File systems without hard links (FAT, exFAT): check, then rename. Only a file
  // created in between these two calls could be replaced.
  struct stat st;
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return CopyResult::TargetExists;
  if (::renameat(dir, temp_name.c_str(), dir, name.c_str()) == 0) return CopyResult::Copied;
  error = errno;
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
    other.fd_ = -1;
  }
  return *this;
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

Listing ListFolder(const std::string& path) {
  Listing listing;
  if ((listing.error = Injected(Call::List, path)) != 0) return listing;
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

int StatFollow(const std::string& path, FileInfo& info) {
  if (const int e = Injected(Call::Stat, path)) return e;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno;
  info.kind = KindOfMode(st.st_mode);
  info.mtime = st.st_mtim.tv_sec;
  info.mtime_nsec = st.st_mtim.tv_nsec;
  info.size = static_cast<uint64_t>(st.st_size);
  return 0;
}

int SameBytes(const std::string& a, const std::string& b, bool& same) {
  if (const int e = Injected(Call::Compare, a)) return e;
  Fd fa(::open(a.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fa.get() < 0) return errno;
  Fd fb(::open(b.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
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
  return error == EEXIST && IsFolder(path) ? 0 : error;
}

int MakeAndOpenFolder(const std::string& path, Folder& folder) {
  if (const int e = MakeFolders(path)) return e;
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  folder = Folder(fd);
  return 0;
}

int Probe(const Folder& folder, const std::string& name, Presence& presence) {
  return ProbeAt(folder.fd(), name, presence);
}

int ProbePath(const std::string& path, Presence& presence) {
  return ProbeAt(AT_FDCWD, path, presence);
}


CopyResult CopyNew(const std::string& source, const Folder& folder, const std::string& name,
                   int& error) {
  const int dir = folder.fd();
  if ((error = Injected(Call::OpenSource, source)) != 0) return CopyResult::Failed;
  // O_NONBLOCK: should the file have turned into a FIFO since it was listed, opening it
  // must not wait for a writer.
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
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
    RemoveStaleTemps(dir);
    temp_name = HiddenTempName();
    if ((error = Injected(Call::NamedTemp, name)) != 0) return CopyResult::Failed;
    out.reset(::openat(dir, temp_name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode));
    if (out.get() < 0) {
      error = errno;
      return CopyResult::Failed;
    }
  }

  auto finish = [&]() -> CopyResult {
    off_t copied = 0;
    if ((error = Injected(Call::CopyData, name)) != 0) return CopyResult::Failed;
    if ((error = CopyData(in.get(), out.get(), before.st_size, copied)) != 0)
      return CopyResult::Failed;
    struct stat after;
    if (::fstat(in.get(), &after) != 0) {
      error = errno;
      return CopyResult::Failed;
    }
    if (copied != before.st_size || after.st_size != before.st_size ||
        !SameTime(after.st_mtim, before.st_mtim)) {
      error = kSourceChanged;
      return CopyResult::Failed;
    }
    if ((error = Injected(Call::SetMode, name)) != 0) return CopyResult::Failed;
    if ((mode & ~ProcessUmask()) != mode && ::fchmod(out.get(), mode) != 0) {
      error = errno;
      return CopyResult::Failed;
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    if ((error = Injected(Call::SetTimes, name)) != 0) return CopyResult::Failed;
    if (::futimens(out.get(), times) != 0) {
      error = errno;
      return CopyResult::Failed;
    }
    if (temp_name.empty()) return NameUnnamed(out.get(), dir, name, error);
    return NameHiddenTemp(dir, temp_name, name, error);
  };

  const CopyResult result = finish();
  if (result != CopyResult::Copied && !temp_name.empty()) ::unlinkat(dir, temp_name.c_str(), 0);
  return result;
}

int FlushFileSystem(const std::string& path) {
  if (const int e = Injected(Call::Flush, path)) return e;
  Fd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return errno;
  return ::syncfs(fd.get()) == 0 ? 0 : errno;
}

uint32_t Ticks() {
  if (g_tick_source != nullptr) return g_tick_source();
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const auto ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

std::string ReasonText(int error) {
  switch (error) {
    case kSourceChanged: return "le fichier source a changé pendant la copie";
    case kNotRegularFile: return "pas un fichier ordinaire";
    case kFolderInTheWay: return "un dossier porte déjà ce nom";
    case ENOSPC: return "plus de place sur le disque";
    case EDQUOT: return "quota dépassé";
    case EACCES: return "accès refusé";
    case EPERM: return "opération non permise";
    case ENOENT: return "introuvable";
    case ENOTDIR: return "un fichier porte le nom d'un dossier";
    case EROFS: return "support en lecture seule";
    case EIO: return "erreur d'entrée-sortie";
    case ENAMETOOLONG: return "nom trop long";
    case ELOOP: return "trop de liens symboliques";
    case EMFILE:
    case ENFILE: return "trop de fichiers ouverts";
    case EEXIST: return "le nom est déjà pris";
    default: return std::strerror(error);
  }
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
  const int fd = out.get();
  out.release();
  if (::close(fd) != 0) return fail(errno);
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
