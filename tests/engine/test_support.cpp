// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support.h"

#include "platform/Helpers.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// Gives the tests scratch folders, files with chosen bytes and times, sorted folder listings, a
// changed time zone and a ready-made sorting run. File paths are UTF-8 strings, mostly turned into
// library paths here, since on Windows a plain std::string would be read in the system's narrow
// encoding. TempDir and ScopedTimeZone undo in their destructors what their constructors set up.
fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// The generic form has forward slashes on every system, so tests can write expected paths one way.
std::string Utf8Of(const fs::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

TempDir::TempDir() {
  // Process and sequence make the name unique; create_directory fails on a taken one.
  static std::atomic<unsigned> sequence{0};
#ifdef _WIN32
  const unsigned long process = ::GetCurrentProcessId();
#else
  const unsigned long process = static_cast<unsigned long>(::getpid());
#endif
  for (;;) {
    const fs::path candidate = fs::temp_directory_path() /
        ("trimagor-test-" + std::to_string(process) + "-" + std::to_string(sequence++));
    // False means the folder already exists, and the next number is tried; other errors throw, so
    // the loop does not spin on them.
    if (fs::create_directory(candidate)) {
      path_ = Utf8Of(candidate);
      return;
    }
  }
}

#ifdef _WIN32
namespace {

// Removes `folder` ("\\?\" form) and all it holds, read-only and over-long paths included,
// which the C++ library here cannot.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // Following these two entries would recurse into the folder itself or its parent.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RemoveTree(path);
      } else {
        ::DeleteFileW(path.c_str());
      }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryW(folder.c_str());
}

}  // namespace

TempDir::~TempDir() {
  std::wstring folder = PathOf(path_).wstring();
  // Windows does not normalise a path after the "\\?\" prefix, so forward slashes must be gone
  // before it is added.
  std::replace(folder.begin(), folder.end(), L'/', L'\\');
  RemoveTree(L"\\\\?\\" + folder);
}
#else
TempDir::~TempDir() {
  // With an error code remove_all reports failure instead of throwing out of a destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}
#endif

// Creates missing parent folders and replaces an existing file's content. An mtime of 0 leaves the
// time of writing.
void WriteFile(const std::string& path, const std::string& content, std::time_t mtime) {
  fs::create_directories(PathOf(path).parent_path());
  // The temporary stream closes at the end of this statement, so no later flush can overwrite the
  // time set below.
  std::ofstream(PathOf(path), std::ios::binary) << content;
  if (mtime != 0) {
#ifdef _WIN32
    // FILETIME counts 100 ns ticks from 1601, hence the factor and the offset to 1970: an mtime of
    // 1 becomes 116444736010000000.
    const int64_t ticks = static_cast<int64_t>(mtime) * 10000000 + 116444736000000000;
    const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    const HANDLE file = ::CreateFileW(PathOf(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ::SetFileTime(file, nullptr, &time, &time);
    ::CloseHandle(file);
#else
    const timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
#endif
  }
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string Native(std::string path) {
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '/', '\\');
#endif
  return path;
}

bool SameBytes(const std::string& a, const std::string& b) {
  std::ifstream in_a(a, std::ios::binary), in_b(b, std::ios::binary);
  if (!in_a || !in_b) return false;
  std::vector<char> block_a(1 << 20), block_b(1 << 20);
  for (;;) {
    in_a.read(block_a.data(), static_cast<std::streamsize>(block_a.size()));
    in_b.read(block_b.data(), static_cast<std::streamsize>(block_b.size()));
    const std::streamsize got = in_a.gcount();
    // Counts are compared first, so files of different lengths end here. Two equal files of 1 MiB
    // and 5 bytes give reads of 1048576, 5 and 0, and the last returns true.
    if (got != in_b.gcount() ||
        !std::equal(block_a.begin(), block_a.begin() + got, block_b.begin()))
      return false;
    if (got == 0) return true;
  }
}

std::time_t MTime(const std::string& path) {
#ifdef _WIN32
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ::GetFileAttributesExW(PathOf(path).c_str(), GetFileExInfoStandard, &data);
  const int64_t ticks = (static_cast<int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                        data.ftLastWriteTime.dwLowDateTime;
  // The division drops any fraction of a second.
  return static_cast<std::time_t>((ticks - 116444736000000000) / 10000000);
#else
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtim.tv_sec;
#endif
}

bool Exists(const std::string& path) {
  std::error_code ignored;
  // Looks at the link itself, so a dangling symbolic link still counts as a taken name.
  return fs::exists(fs::symlink_status(PathOf(path), ignored));
}

std::vector<std::string> TreeOf(const std::string& root) {
  std::vector<std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(PathOf(root))) {
    std::string relative = Utf8Of(fs::relative(entry.path(), PathOf(root)));
    // is_directory follows links, so the second test keeps a linked folder from being marked as a
    // real one.
    if (entry.is_directory() && !entry.is_symlink()) relative += "/";
    tree.push_back(relative);
  }
  // The iterator's order is unspecified; sorting makes listings comparable.
  std::sort(tree.begin(), tree.end());
  return tree;
}

std::time_t LocalTime(int year, int month, int day, int hour) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  // Lets mktime work out whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

std::vector<std::string> RecordingView::LinesStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const auto& line : lines) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

#ifdef _WIN32
// Only the C library reads TZ on Windows; the platform module asks the system's zone.
ScopedTimeZone::ScopedTimeZone(const char* zone) {
  if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
  ::_putenv_s("TZ", zone);
  ::_tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  ::_putenv_s("TZ", had_ ? old_.c_str() : "");
  ::_tzset();
}
#else
ScopedTimeZone::ScopedTimeZone(const char* zone) {
  // The old value is kept before setenv replaces it; had_ tells an unset variable from an empty
  // one.
  if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
  ::setenv("TZ", zone, 1);
  ::tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (had_) {
    ::setenv("TZ", old_.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}
#endif

#ifdef TRIMAGOR_HELPER_FOLDER
// The date helper is built at the top of the build tree, not beside the test programs.
const bool kHelperFolderSet = (platform::SetHelperFolder(TRIMAGOR_HELPER_FOLDER), true);
#endif

Sorter::Sorter(const std::string& filter_text) { ParseFilter(filter_text, filter); }

void Sorter::Run(const std::string& source, const std::string& destination) {
  state.Reset(platform::Ticks());
  filter.ClearExtensions();
  SortRun run(state, filter, view, mode);
  // Called once the run exists but before it sorts, so a test can still set KeepBoth or Verify.
  if (options) options(run);
  run.SortFolder(source, destination);
}
