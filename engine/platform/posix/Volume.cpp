// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Volume.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Native.h"
#include "Paths.h"
#include "Shared.h"
#include "Utf8.h"

namespace platform {
namespace {

// Whether the names listed in `dir` settle letter case: 1 (ignored), 0 (kept) or -1.
int CaseAnswerFromEntries(int dir) {
  // Opening "." gives the listing its own descriptor and read position, so closedir below leaves
  // the caller's `dir` open.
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
  // The callback says whether a name exists: 1 yes, 0 no, -1 when the lookup failed for another
  // reason. Links are not followed, so a dangling link still counts as an existing name.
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

bool CaseBlindFileSystemType(int dir) {
  struct statfs fs;
  if (::fstatfs(dir, &fs) != 0) return false;
  // The type of f_type differs between platforms. Cut to 32 unsigned bits, a value such as
  // 0xFF534D42 matches even where the field is signed and would hold it as a negative number.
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
  // syncfs writes out the whole file system that holds the folder, not just the folder's own
  // files.
  return ::syncfs(posix::FdOf(folder)) == 0 ? 0 : errno;
}

bool NamesIgnoreCase(const std::string& path) {
  // The path need not exist yet: the nearest existing folder above it answers, or the current
  // folder when nothing is left of it.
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
    // At the root ".." leads back to the same inode, and a different device means a mount point
    // was crossed; both end the climb. `here` must move up together with `dir`, or the next round
    // would compare against the wrong folder.
    if (parent.get() < 0 || ::fstat(parent.get(), &above) != 0 || above.st_dev != device ||
        above.st_ino == here.st_ino)
      break;
    here = above;
    dir.reset(parent.release());
  }
  // No listing settled the question, so the file system's type decides; `dir` is still the last
  // folder reached on the starting device.
  return CaseBlindFileSystemType(dir.get());
}

// Folds a name to upper case so that names differing only in case get equal keys. ASCII is folded
// by hand, the rest through the Unicode locale: "aé" (61 C3 A9) becomes "AÉ" (41 C3 89). Bytes
// that are not valid UTF-8 are copied unchanged, as is all non-ASCII text when the locale could
// not be made.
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

// Finds out how the file system rounds a time: sets it on a temporary file and reads back what was
// kept. `stored_ns` is written only on success.
int StoreTime(const Folder& folder, int64_t given_ns, int64_t& stored_ns) {
  const int dir = posix::FdOf(folder);
  posix::Fd probe;
  std::string temp_name;
  int error = shared::Injected(Call::TempFile, folder.path());
  if (error == 0) {
    // O_TMPFILE makes a file without a name, which vanishes when its descriptor closes.
    probe.reset(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (probe.get() < 0) error = errno;
  }
  if (probe.get() < 0) {
    // Only a lack of O_TMPFILE support leads to the named temporary; any other error is the
    // answer.
    if (!posix::TmpfileUnsupported(error)) return error;
    if ((error = posix::MakeHiddenTemp(dir, folder.path(), 0600, probe, temp_name)) != 0)
      return error;
  }
  // Splits nanoseconds into seconds and a remainder: 1'500'000'000 gives 1 s and 500'000'000 ns.
  const timespec given = {static_cast<time_t>(given_ns / 1'000'000'000),
                          static_cast<long>(given_ns % 1'000'000'000)};
  const timespec times[2] = {given, given};
  struct stat st;
  error = ::futimens(probe.get(), times) == 0 && ::fstat(probe.get(), &st) == 0 ? 0 : errno;
  // A name is present only if the fallback made one, and then the file must be removed by hand.
  if (!temp_name.empty()) {
    probe.reset(-1);
    ::unlinkat(dir, temp_name.c_str(), 0);
  }
  if (error == 0)
    stored_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return error;
}

}  // namespace platform
