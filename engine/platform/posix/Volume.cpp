// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Volume.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <locale.h>
#include <mntent.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "Native.h"
#include "Paths.h"
#include "Shared.h"
#include "Utf8.h"

namespace platform {
namespace {

// Whether the names listed in `dir` settle letter case: 1 (ignored), 0 (kept) or -1.
int CaseAnswerFromEntries(int dir) {
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return -1;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) names.emplace_back(entry->d_name);
  ::closedir(listing);
  return shared::CaseAnswer(names, [dir](const std::string& other) {
    struct stat st;
    if (::fstatat(dir, other.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return 1;
    return errno == ENOENT ? 0 : -1;
  });
}

// glibc's built-in UTF-8 locale carries Unicode's whole case mapping whatever the
// user's locale is; made once, never freed.
locale_t UnicodeCase() {
  static const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return unicode;
}

struct MountTables {
  std::string fstab = "/etc/fstab";
  std::string units = "/etc/systemd/system";
  std::string mounted = "/proc/self/mounts";
};
MountTables& Tables() {
  static MountTables tables;
  return tables;
}

// `path` without ".", "..", doubled or trailing separators.
std::string Lexical(const std::string& path) {
  std::vector<std::string> parts;
  for (std::size_t at = 0; at <= path.size();) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string part = path.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string normal;
  for (const std::string& part : parts) normal += "/" + part;
  return normal.empty() ? "/" : normal;
}

// `path` with the links of its existing part followed, the rest as written.
std::string Resolved(const std::string& path) {
  std::string head = Lexical(path);
  std::string tail;
  for (;;) {
    if (char* real = ::realpath(head.c_str(), nullptr)) {
      std::string resolved = real;
      std::free(real);
      return Lexical(resolved + tail);
    }
    if (head == "/") return Lexical(path);
    const std::size_t cut = head.rfind('/');
    tail = head.substr(cut) + tail;
    head = cut == 0 ? "/" : head.substr(0, cut);
  }
}

// The mount points of a table in fstab's form; /proc/self/mounts has that form too.
void AddMountPoints(const std::string& table, std::vector<std::string>& points) {
  FILE* file = ::setmntent(table.c_str(), "re");
  if (file == nullptr) return;
  mntent entry;
  char buffer[4096];
  while (::getmntent_r(file, &entry, buffer, sizeof buffer) != nullptr) {
    if (entry.mnt_dir[0] == '/') points.push_back(Lexical(entry.mnt_dir));
  }
  ::endmntent(file);
}

// The "Where=" of systemd's mount units in `folder`.
void AddUnitMountPoints(const std::string& folder, std::vector<std::string>& points) {
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() <= 6 || name.compare(name.size() - 6, 6, ".mount") != 0) continue;
    std::ifstream unit(folder + "/" + name);
    for (std::string line; std::getline(unit, line);) {
      if (line.rfind("Where=", 0) == 0 && line.size() > 7 && line[6] == '/')
        points.push_back(Lexical(line.substr(6)));
    }
  }
  ::closedir(listing);
}

bool Under(const std::string& path, const std::string& folder) {
  return path == folder || (path.size() > folder.size() && path.starts_with(folder) &&
                            path[folder.size()] == '/');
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

int FlushFileSystem(const Folder& folder) {
  if (const int e = shared::Injected(Call::Flush, folder.path())) return e;
  return ::syncfs(posix::FdOf(folder)) == 0 ? 0 : errno;
}

bool NamesIgnoreCase(const std::string& path) {
  std::string folder = path;
  while (!folder.empty() && !IsFolder(folder)) folder = ParentOf(folder);
  posix::Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return false;
  struct stat here;
  if (::fstat(dir.get(), &here) != 0) return false;
  const dev_t device = here.st_dev;
  // Any name on the same file system will do: climb until one answers or the file
  // system ends.
  for (;;) {
    if (const int answer = CaseAnswerFromEntries(dir.get()); answer >= 0) return answer == 1;
    posix::Fd parent(::openat(dir.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat above;
    if (parent.get() < 0 || ::fstat(parent.get(), &above) != 0 || above.st_dev != device ||
        above.st_ino == here.st_ino)
      break;
    here = above;
    dir.reset(parent.release());
  }
  return CaseBlindFileSystemType(dir.get());
}

std::string CaseBlindKey(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  const locale_t unicode = UnicodeCase();
  while (!name.empty()) {
    const unsigned char lead = static_cast<unsigned char>(name.front());
    if (lead < 0x80) {
      key.push_back(lead >= 'a' && lead <= 'z' ? static_cast<char>(lead - 'a' + 'A') : name.front());
      name.remove_prefix(1);
      continue;
    }
    const Utf8Sequence sequence = DecodeUtf8(name);
    if (sequence.valid && unicode != locale_t{}) {
      AppendUtf8(key, static_cast<char32_t>(::towupper_l(static_cast<wint_t>(sequence.code), unicode)));
    } else {
      key.append(name.substr(0, sequence.length));
    }
    name.remove_prefix(sequence.length);
  }
  return key;
}

std::string UnmountedMountPoint(const std::string& path) {
  if (path.empty() || path.front() != '/') return std::string();
  const MountTables& tables = Tables();
  std::vector<std::string> listed;
  AddMountPoints(tables.fstab, listed);
  AddUnitMountPoints(tables.units, listed);
  const std::string where = Resolved(path);
  std::vector<std::string> mounted;
  for (const std::string& point : listed) {
    if (point == "/" || !Under(where, point)) continue;
    if (mounted.empty()) AddMountPoints(tables.mounted, mounted);
    if (std::find(mounted.begin(), mounted.end(), point) == mounted.end()) return point;
  }
  return std::string();
}

void SetMountTables(std::string fstab, std::string units, std::string mounted) {
  MountTables& tables = Tables();
  const MountTables system;
  tables.fstab = fstab.empty() ? system.fstab : std::move(fstab);
  tables.units = units.empty() ? system.units : std::move(units);
  tables.mounted = mounted.empty() ? system.mounted : std::move(mounted);
}

int StoreTime(const Folder& folder, int64_t given_ns, int64_t& stored_ns) {
  const int dir = posix::FdOf(folder);
  posix::Fd probe;
  std::string temp_name;
  int error = shared::Injected(Call::TempFile, folder.path());
  if (error == 0) {
    probe.reset(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (probe.get() < 0) error = errno;
  }
  if (probe.get() < 0) {
    if (!posix::TmpfileUnsupported(error)) return error;
    if ((error = posix::MakeHiddenTemp(dir, folder.path(), 0600, probe, temp_name)) != 0)
      return error;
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
  if (error == 0)
    stored_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return error;
}

}  // namespace platform
