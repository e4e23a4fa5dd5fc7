// SPDX-License-Identifier: GPL-3.0-or-later
// The platform module for Windows: wide-character Win32 calls only. Paths arrive as
// UTF-8 (or, from an old ANSI caller, as bytes of the ANSI code page) and are turned
// into absolute "\\?\" paths here, so that names keep their exact spelling (a trailing
// dot or blank is not dropped), long paths work, and "/" and "\" both separate.
// Names read from the disk leave as WTF-8: UTF-8 that also carries a lone surrogate,
// so that every name the disk holds comes back to the disk unchanged.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Platform.h"
#include "Reasons.h"

// Older mingw headers lack it.
#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif

namespace platform {
namespace {

// Win32 errors without an errno of their own travel as this base plus their code, and
// are told in the system's own words.
constexpr int kWin32Base = 200000;

FaultHook& Hook() {
  static FaultHook hook;
  return hook;
}

uint32_t (*g_tick_source)() = nullptr;

int Injected(Call call, std::string_view path) {
  const FaultHook& hook = Hook();
  return hook ? hook(call, path) : 0;
}

int ErrorOf(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS: return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED: return EACCES;
    case ERROR_PRIVILEGE_NOT_HELD: return EPERM;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE: return EIO;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_CANT_RESOLVE_FILENAME: return ELOOP;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return kNameRefused;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST: return ENOTCONN;
    default: return kWin32Base + static_cast<int>(code);
  }
}

int LastError() {
  const int error = ErrorOf(::GetLastError());
  return error == 0 ? EIO : error;
}

// --- Names: UTF-8 in the program, UTF-16 at the system -------------------------------

// Decodes UTF-8 that may also hold the three-byte form of a lone surrogate. False when
// `text` is not such bytes.
bool DecodeWtf8(std::string_view text, std::wstring& out) {
  out.clear();
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size;) {
    const unsigned c = p[i];
    unsigned n = 0;
    char32_t code = 0;
    if (c < 0x80) {
      out += static_cast<wchar_t>(c);
      ++i;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF) {
      n = 1, code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2, code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3, code = c & 0x07;
    } else {
      return false;
    }
    if (i + n >= size) return false;
    for (unsigned k = 1; k <= n; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i + k] & 0x3F);
    }
    if ((n == 2 && code < 0x800) || (n == 3 && (code < 0x10000 || code > 0x10FFFF)))
      return false;
    if (code >= 0x10000) {
      code -= 0x10000;
      out += static_cast<wchar_t>(0xD800 + (code >> 10));
      out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<wchar_t>(code);
    }
    i += n + 1;
  }
  return true;
}

std::string EncodeWtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring WideOf(std::string_view text) {
  std::wstring wide;
  if (DecodeWtf8(text, wide)) return wide;
  // Not UTF-8: the bytes of the ANSI code page, as an old caller would pass them.
  const int size = static_cast<int>(text.size());
  wide.resize(static_cast<std::size_t>(::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0)));
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

std::wstring CurrentFolder() {
  std::wstring folder(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    if (n < folder.size()) {
      folder.resize(n);
      return folder;
    }
    folder.resize(n);
  }
}

// `path` as an absolute "\\?\" path: separators made "\", "." and ".." resolved in the
// text as Windows itself does, every name otherwise kept exactly as written.
std::wstring SystemPath(std::string_view path) {
  std::wstring text = WideOf(path);
  if (text.starts_with(L"\\\\?\\") || text.starts_with(L"\\\\.\\")) return text;
  std::replace(text.begin(), text.end(), L'/', L'\\');

  std::wstring root;  // with its trailing "\"
  std::wstring rest;
  if (text.size() >= 2 && IsDriveLetter(text[0]) && text[1] == L':') {
    if (text.size() >= 3 && text[2] == L'\\') {
      root = text.substr(0, 3);
      rest = text.substr(3);
    } else {
      // "E:photos": relative to the current folder of drive E.
      std::wstring drive_folder(MAX_PATH, L'\0');
      const std::wstring drive = text.substr(0, 2);
      const DWORD n = ::GetFullPathNameW(drive.c_str(), MAX_PATH, drive_folder.data(), nullptr);
      drive_folder.resize(n < MAX_PATH ? n : 0);
      if (drive_folder.size() < 3) drive_folder = drive + L"\\";
      root = drive_folder.substr(0, 3);
      rest = drive_folder.substr(3) + L"\\" + text.substr(2);
    }
  } else if (text.starts_with(L"\\\\")) {
    // "\\server\share\...": the share is the root.
    std::size_t end = text.find(L'\\', 2);
    end = end == std::wstring::npos ? text.size() : text.find(L'\\', end + 1);
    if (end == std::wstring::npos) end = text.size();
    root = L"UNC\\" + text.substr(2, end - 2) + L"\\";
    rest = end < text.size() ? text.substr(end + 1) : std::wstring();
  } else {
    const std::wstring here = CurrentFolder();
    const std::wstring absolute = text.starts_with(L"\\") ? here.substr(0, 2) + text
                                                          : here + L"\\" + text;
    return SystemPath(EncodeWtf8(absolute));
  }

  std::vector<std::wstring_view> parts;
  const std::wstring_view all(rest);
  for (std::size_t start = 0; start <= all.size();) {
    std::size_t end = all.find(L'\\', start);
    if (end == std::wstring_view::npos) end = all.size();
    const std::wstring_view part = all.substr(start, end - start);
    if (part == L"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::wstring result = L"\\\\?\\" + root;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += L'\\';
    result += parts[i];
  }
  return result;
}

std::wstring Child(std::wstring folder, std::string_view name) {
  if (!IsSeparator(folder.back())) folder += L'\\';
  return folder + WideOf(name);
}

// --- Handles, times, kinds ----------------------------------------------------------

class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  void reset(HANDLE h = INVALID_HANDLE_VALUE) {
    if (valid()) ::CloseHandle(h_);
    h_ = h;
  }

 private:
  HANDLE h_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens anything, folders included, following links.
HANDLE OpenForInfo(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

constexpr int64_t kUnixEpochAsFileTime = 116444736000000000;  // 1970-01-01 in 100 ns

int64_t Ticks100ns(const FILETIME& t) {
  return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

// Seconds and nanoseconds, both rounded down as POSIX times are.
void SetTimeOf(const FILETIME& t, FileInfo& info) {
  const int64_t since_epoch = Ticks100ns(t) - kUnixEpochAsFileTime;
  int64_t seconds = since_epoch / 10000000;
  int64_t rest = since_epoch % 10000000;
  if (rest < 0) {
    --seconds;
    rest += 10000000;
  }
  info.mtime = static_cast<std::time_t>(seconds);
  info.mtime_nsec = static_cast<long>(rest * 100);
}

bool IsLinkTag(DWORD tag) { return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT; }

Kind KindOfAttributes(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::Folder : Kind::File;
}

// Local time at the offset in force at `t` itself, by the time zone's own rules.
bool LocalTimeOf(std::time_t t, SYSTEMTIME& local) {
  if (t > static_cast<std::time_t>((INT64_MAX - kUnixEpochAsFileTime) / 10000000)) return false;
  const int64_t ticks = static_cast<int64_t>(t) * 10000000 + kUnixEpochAsFileTime;
  if (ticks < 0) return false;
  FILETIME utc;
  utc.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks));
  utc.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
  SYSTEMTIME universal;
  if (!::FileTimeToSystemTime(&utc, &universal)) return false;
  // The zone's rules of that very year where the system has them (not under Wine).
  using ToLocalEx = BOOL(WINAPI*)(const DYNAMIC_TIME_ZONE_INFORMATION*, const SYSTEMTIME*, SYSTEMTIME*);
  static const auto to_local_ex = reinterpret_cast<ToLocalEx>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SystemTimeToTzSpecificLocalTimeEx")));
  DYNAMIC_TIME_ZONE_INFORMATION zone;
  if (to_local_ex != nullptr && ::GetDynamicTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID &&
      to_local_ex(&zone, &universal, &local))
    return true;
  return ::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local) != 0;
}

// --- Open folders ---------------------------------------------------------------------

// A Folder holds a number; this table gives it a path and an open handle. The handle
// keeps the folder from being renamed or removed while copies go into it.
struct RegisteredFolder {
  std::wstring path;
  Handle handle;
};

std::mutex g_folders_mutex;
std::vector<std::unique_ptr<RegisteredFolder>> g_folders;

int RegisterFolder(std::wstring path, HANDLE handle) {
  std::lock_guard<std::mutex> lock(g_folders_mutex);
  auto slot = std::find(g_folders.begin(), g_folders.end(), nullptr);
  if (slot == g_folders.end()) slot = g_folders.insert(g_folders.end(), nullptr);
  *slot = std::make_unique<RegisteredFolder>();
  (*slot)->path = std::move(path);
  (*slot)->handle.reset(handle);
  return static_cast<int>(slot - g_folders.begin());
}

void ReleaseFolder(int id) {
  std::lock_guard<std::mutex> lock(g_folders_mutex);
  if (id >= 0 && static_cast<std::size_t>(id) < g_folders.size()) g_folders[id].reset();
}

std::wstring FolderPath(const Folder& folder) {
  std::lock_guard<std::mutex> lock(g_folders_mutex);
  const int id = folder.fd();
  if (id < 0 || static_cast<std::size_t>(id) >= g_folders.size() || !g_folders[id]) return {};
  return g_folders[id]->path;
}

// --- Copies ---------------------------------------------------------------------------

// Copies made since the last flush. Without the right to flush a whole volume, which
// only administrators have, the end of a run flushes these files one by one.
std::mutex g_unflushed_mutex;
std::vector<std::wstring> g_unflushed;

constexpr wchar_t kTempHead[] = L".trimagor-";
constexpr wchar_t kTempTail[] = L".tmp";
constexpr std::size_t kTempDigits = 16;

// A hidden temporary is ".trimagor-" followed by 16 random hexadecimal digits and ".tmp",
// the same names as on Linux, so that either system's clean-up recognises the other's.
std::wstring HiddenTempName() {
  static std::mutex mutex;
  static std::mt19937_64 draw{(static_cast<uint64_t>(std::random_device{}()) << 32) ^
                              std::random_device{}() ^ ::GetCurrentProcessId() ^
                              ::GetTickCount64()};
  uint64_t token = 0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    token = draw();
  }
  wchar_t name[64];
  std::swprintf(name, 64, L"%ls%016llx%ls", kTempHead, static_cast<unsigned long long>(token),
                kTempTail);
  return name;
}

bool IsOurTempName(std::wstring_view name) {
  const std::size_t head = std::size(kTempHead) - 1;
  const std::size_t tail = std::size(kTempTail) - 1;
  if (name.size() != head + kTempDigits + tail || !name.starts_with(kTempHead) ||
      !name.ends_with(kTempTail))
    return false;
  return std::all_of(name.begin() + head, name.end() - tail, [](wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f');
  });
}

// Data moves in chunks of this size at most, so that a stop ends a copy at once.
constexpr DWORD kChunk = 1u << 20;

// A copy asked to stop, as opposed to one that failed.
constexpr int kStopped = -1;

bool Stopped(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load(std::memory_order_relaxed);
}

int CopyBytes(HANDLE in, HANDLE out, const std::string& name, const std::atomic<bool>* stop,
              uint64_t& copied) {
  static thread_local std::vector<char> buffer(kChunk);
  copied = 0;
  for (;;) {
    if (Stopped(stop)) return kStopped;
    if (const int e = Injected(Call::CopyData, name)) return e;
    DWORD got = 0;
    if (!::ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
      return LastError();
    if (got == 0) return 0;
    for (DWORD done = 0; done < got;) {
      DWORD put = 0;
      if (!::WriteFile(out, buffer.data() + done, got - done, &put, nullptr)) return LastError();
      done += put;
    }
    copied += got;
  }
}

// Gives the open temporary `file` the name `target`; fails when the name is taken,
// whatever its letter case.
CopyResult NameTemp(HANDLE file, const std::wstring& target, int& error) {
  const std::size_t bytes = sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t);
  std::vector<unsigned char> storage(bytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
  info->ReplaceIfExists = FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, target.c_str(), info->FileNameLength);
  if (::SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(bytes)))
    return CopyResult::Copied;
  error = LastError();
  return error == EEXIST ? CopyResult::TargetExists : CopyResult::Failed;
}

// Removes the temporary behind `file`, which may have been made read-only meanwhile.
bool DeleteOpenFile(HANDLE file) {
  FILE_BASIC_INFO plain{};
  plain.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  ::SetFileInformationByHandle(file, FileBasicInfo, &plain, sizeof plain);
  FILE_DISPOSITION_INFO dispose{TRUE};
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose) != 0;
}

// What `path` is, without following a link.
int ProbeWide(const std::wstring& path, Presence& presence) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    presence = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Presence::Folder : Presence::File;
    return 0;
  }
  const int error = LastError();
  if (error == ENOENT) {
    presence = Presence::Absent;
    return 0;
  }
  return error;
}

bool IsFolderWide(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int MakeFoldersWide(const std::wstring& path) {
  if (::CreateDirectoryW(path.c_str(), nullptr)) return 0;
  const int error = LastError();
  if (error == EEXIST || error == EACCES) {
    // A drive root answers "access denied" rather than "exists".
    if (IsFolderWide(path)) return 0;
    if (error == EEXIST) return ENOTDIR;
  }
  if (error != ENOENT) return error;
  const std::size_t slash = path.find_last_of(L'\\');
  // Stop at the root: "\\?\C:\" or "\\?\UNC\server\share\".
  if (slash == std::wstring::npos || slash < 7) return error;
  const std::wstring parent = path.substr(0, slash);
  if (parent.size() <= 7 || parent.ends_with(L":")) return error;
  if (const int e = MakeFoldersWide(parent)) return e;
  if (::CreateDirectoryW(path.c_str(), nullptr)) return 0;
  const int again = LastError();
  return again == EEXIST && IsFolderWide(path) ? 0 : again;
}

}  // namespace

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ReleaseFolder(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

Folder::~Folder() {
  if (fd_ >= 0) ReleaseFolder(fd_);
}

namespace {

// Opens the folder at `wide`. Others may read and write in it, but not rename, move or
// remove it while it is open: its path keeps leading to it for as long as a run works
// in it.
int OpenFolderWide(std::wstring wide, const std::string& path, Folder& folder) {
  const HANDLE handle = ::CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileInformationByHandle(handle, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    ::CloseHandle(handle);
    return ENOTDIR;
  }
  folder = Folder(RegisterFolder(std::move(wide), handle), path);
  return 0;
}

HANDLE FolderHandle(const Folder& folder) {
  std::lock_guard<std::mutex> lock(g_folders_mutex);
  const int id = folder.fd();
  if (id < 0 || static_cast<std::size_t>(id) >= g_folders.size() || !g_folders[id])
    return INVALID_HANDLE_VALUE;
  return g_folders[id]->handle.get();
}

// The path of `name` inside `folder`, for the calls that Windows takes by path only.
std::wstring PathIn(const Folder& folder, const std::string& name) {
  const std::wstring path = FolderPath(folder);
  return path.empty() ? std::wstring() : Child(path, name);
}

// The same path, as the walk shows it, for a fault hook.
int InjectedAt(Call call, const Folder& folder, const std::string& name) {
  const FaultHook& hook = Hook();
  if (!hook) return 0;
  const std::string& path = folder.path();
  const bool joined = path.empty() || path.back() == '\\' || path.back() == '/';
  return hook(call, joined ? path + name : path + '\\' + name);
}

}  // namespace

int OpenFolder(const std::string& path, Folder& folder) {
  return OpenFolderWide(SystemPath(path), path, folder);
}

int OpenFolderAt(const Folder& parent, const std::string& name, const std::string& path,
                 Folder& folder) {
  const std::wstring wide = PathIn(parent, name);
  if (wide.empty()) return EBADF;
  return OpenFolderWide(wide, path, folder);
}

Listing ListFolder(const Folder& folder) {
  Listing listing;
  if ((listing.error = Injected(Call::List, folder.path())) != 0) return listing;
  const std::wstring path = FolderPath(folder);
  BY_HANDLE_FILE_INFORMATION info;
  if (path.empty() || !::GetFileInformationByHandle(FolderHandle(folder), &info)) {
    listing.error = path.empty() ? EBADF : LastError();
    return listing;
  }
  listing.device = info.dwVolumeSerialNumber;
  listing.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileExW(Child(path, "*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    const int error = LastError();
    if (error != ENOENT) listing.error = error;  // an empty drive root has no entry at all
    return listing;
  }
  do {
    const wchar_t* name = found.cFileName;
    if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0))) continue;
    Kind kind = KindOfAttributes(found.dwFileAttributes);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsLinkTag(found.dwReserved0))
      kind = Kind::Link;
    listing.entries.push_back(Entry{EncodeWtf8(name), kind});
  } while (::FindNextFileW(search, &found));
  const DWORD end = ::GetLastError();
  if (end != ERROR_NO_MORE_FILES) listing.error = ErrorOf(end);
  ::FindClose(search);
  return listing;
}

bool StillAt(const Folder& folder, const std::string& path) {
  BY_HANDLE_FILE_INFORMATION open_one;
  BY_HANDLE_FILE_INFORMATION named;
  Handle handle(OpenForInfo(SystemPath(path)));
  return handle.valid() && ::GetFileInformationByHandle(FolderHandle(folder), &open_one) &&
         ::GetFileInformationByHandle(handle.get(), &named) &&
         open_one.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
         open_one.nFileIndexHigh == named.nFileIndexHigh &&
         open_one.nFileIndexLow == named.nFileIndexLow;
}

namespace {

int StatWide(const std::wstring& wide, FileInfo& info) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return LastError();
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    // What a link leads to, not the link.
    Handle handle(OpenForInfo(wide));
    BY_HANDLE_FILE_INFORMATION target;
    if (!handle.valid() || !::GetFileInformationByHandle(handle.get(), &target)) return LastError();
    info.kind = KindOfAttributes(target.dwFileAttributes);
    SetTimeOf(target.ftLastWriteTime, info);
    info.size = (static_cast<uint64_t>(target.nFileSizeHigh) << 32) | target.nFileSizeLow;
    return 0;
  }
  info.kind = KindOfAttributes(data.dwFileAttributes);
  SetTimeOf(data.ftLastWriteTime, info);
  info.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return 0;
}

}  // namespace

int StatFollow(const std::string& path, FileInfo& info) {
  if (const int e = Injected(Call::Stat, path)) return e;
  return StatWide(SystemPath(path), info);
}

int StatAt(const Folder& folder, const std::string& name, FileInfo& info) {
  if (const int e = InjectedAt(Call::Stat, folder, name)) return e;
  const std::wstring wide = PathIn(folder, name);
  return wide.empty() ? EBADF : StatWide(wide, info);
}

int SameBytes(const Folder& a_folder, const std::string& a, const Folder& b_folder,
              const std::string& b, bool& same) {
  if (const int e = InjectedAt(Call::Compare, a_folder, a)) return e;
  same = false;
  Handle fa(::CreateFileW(PathIn(a_folder, a).c_str(), GENERIC_READ, kShareAll, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!fa.valid()) return LastError();
  Handle fb(::CreateFileW(PathIn(b_folder, b).c_str(), GENERIC_READ, kShareAll, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!fb.valid()) return LastError();
  static thread_local std::vector<char> left(1 << 16);
  static thread_local std::vector<char> right(1 << 16);
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(fa.get(), left.data(), static_cast<DWORD>(left.size()), &got, nullptr))
      return LastError();
    DWORD put = 0;
    while (put < got) {
      DWORD n = 0;
      if (!::ReadFile(fb.get(), right.data() + put, got - put, &n, nullptr)) return LastError();
      if (n == 0) return 0;  // the second one is shorter
      put += n;
    }
    if (std::memcmp(left.data(), right.data(), got) != 0) return 0;
    if (got == 0) {
      char extra;
      DWORD n = 0;
      if (!::ReadFile(fb.get(), &extra, 1, &n, nullptr)) return LastError();
      same = n == 0;
      return 0;
    }
  }
}

bool LocalYearMonth(std::time_t t, int& year, int& month) {
  SYSTEMTIME local;
  if (!LocalTimeOf(t, local)) return false;
  year = local.wYear;
  month = local.wMonth;
  return true;
}

bool IsFolder(const std::string& path) {
  return !path.empty() && IsFolderWide(SystemPath(path));
}

int MakeFolders(const std::string& path) {
  if (const int e = Injected(Call::MakeFolder, path)) return e;
  if (path.empty()) return ENOENT;
  return MakeFoldersWide(SystemPath(path));
}

int MakeAndOpenFolder(const std::string& path, Folder& folder) {
  if (const int e = MakeFolders(path)) return e;
  return OpenFolder(path, folder);
}

int MakeFolderAt(const Folder& parent, const std::string& name, const std::string& path,
                 Folder& folder) {
  if (const int e = Injected(Call::MakeFolder, path)) return e;
  const std::wstring wide = PathIn(parent, name);
  if (wide.empty()) return EBADF;
  if (!::CreateDirectoryW(wide.c_str(), nullptr)) {
    const int error = LastError();
    if (error != EEXIST && !(error == EACCES && IsFolderWide(wide))) return error;
  }
  return OpenFolderWide(wide, path, folder);
}

int Probe(const Folder& folder, const std::string& name, Presence& presence) {
  const std::wstring path = FolderPath(folder);
  if (path.empty()) return EBADF;
  return ProbeWide(Child(path, name), presence);
}

int ProbePath(const std::string& path, Presence& presence) {
  return ProbeWide(SystemPath(path), presence);
}

CopyResult CopyNew(const Folder& source_folder, const std::string& source, const Folder& folder,
                   const std::string& name, int& error, const std::atomic<bool>* stop) {
  error = 0;
  if (Stopped(stop)) return CopyResult::Cancelled;
  const std::wstring dir = FolderPath(folder);
  if (dir.empty()) {
    error = EBADF;
    return CopyResult::Failed;
  }
  if ((error = InjectedAt(Call::OpenSource, source_folder, source)) != 0) return CopyResult::Failed;
  // Others may go on reading and writing the source; a change is noticed below.
  Handle in(::CreateFileW(PathIn(source_folder, source).c_str(), GENERIC_READ, kShareAll, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!in.valid()) {
    error = LastError();
    return CopyResult::Failed;
  }
  BY_HANDLE_FILE_INFORMATION before;
  if (!::GetFileInformationByHandle(in.get(), &before)) {
    error = LastError();
    return CopyResult::Failed;
  }
  if ((before.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      ::GetFileType(in.get()) != FILE_TYPE_DISK) {
    error = kNotRegularFile;
    return CopyResult::Failed;
  }

  // No other handle may touch the temporary while it lives: the clean-up of another run
  // finds it in use, which proves its writer alive.
  const std::wstring temp_path = dir + L"\\" + HiddenTempName();
  if ((error = Injected(Call::NamedTemp, name)) != 0) return CopyResult::Failed;
  Handle out(::CreateFileW(temp_path.c_str(), GENERIC_WRITE | DELETE | FILE_WRITE_ATTRIBUTES, 0,
                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_SEQUENTIAL_SCAN,
                           nullptr));
  if (!out.valid()) {
    error = LastError();
    return CopyResult::Failed;
  }

  auto finish = [&]() -> CopyResult {
    // Room for the whole file at once: less fragmentation, and a full disk says so
    // before any byte is written.
    const uint64_t size = (static_cast<uint64_t>(before.nFileSizeHigh) << 32) | before.nFileSizeLow;
    FILE_ALLOCATION_INFO room;
    room.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    if (size > 0 && !::SetFileInformationByHandle(out.get(), FileAllocationInfo, &room, sizeof room)) {
      error = LastError();
      if (error == ENOSPC) return CopyResult::Failed;
    }
    uint64_t copied = 0;
    if ((error = CopyBytes(in.get(), out.get(), name, stop, copied)) != 0)
      return error == kStopped ? CopyResult::Cancelled : CopyResult::Failed;
    BY_HANDLE_FILE_INFORMATION after;
    if (!::GetFileInformationByHandle(in.get(), &after)) {
      error = LastError();
      return CopyResult::Failed;
    }
    if (copied != size || after.nFileSizeHigh != before.nFileSizeHigh ||
        after.nFileSizeLow != before.nFileSizeLow ||
        Ticks100ns(after.ftLastWriteTime) != Ticks100ns(before.ftLastWriteTime)) {
      error = kSourceChanged;
      return CopyResult::Failed;
    }
    // The source's attributes (read-only, hidden...) and its last-write and last-access
    // times, to the 100 ns, in place before the name appears.
    if ((error = Injected(Call::SetMode, name)) != 0) return CopyResult::Failed;
    if ((error = Injected(Call::SetTimes, name)) != 0) return CopyResult::Failed;
    constexpr DWORD kKept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    FILE_BASIC_INFO basic{};
    basic.LastAccessTime.QuadPart = Ticks100ns(before.ftLastAccessTime);
    basic.LastWriteTime.QuadPart = Ticks100ns(before.ftLastWriteTime);
    basic.FileAttributes = (before.dwFileAttributes & kKept) != 0 ? before.dwFileAttributes & kKept
                                                                  : FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileInformationByHandle(out.get(), FileBasicInfo, &basic, sizeof basic)) {
      error = LastError();
      return CopyResult::Failed;
    }
    const std::wstring target = dir + L"\\" + WideOf(name);
    if ((error = Injected(Call::RenameNoReplace, name)) != 0) return CopyResult::Failed;
    const CopyResult named = NameTemp(out.get(), target, error);
    if (named == CopyResult::Copied) {
      std::lock_guard<std::mutex> lock(g_unflushed_mutex);
      g_unflushed.push_back(target);
    }
    return named;
  };

  const CopyResult result = finish();
  if (result != CopyResult::Copied && !DeleteOpenFile(out.get())) {
    out.reset();
    ::DeleteFileW(temp_path.c_str());
  }
  if (result == CopyResult::Cancelled) error = 0;
  return result;
}

void ClearStaleTemps(const Folder& folder) {
  const std::wstring dir = FolderPath(folder);
  if (dir.empty()) return;
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileExW((dir + L"\\.trimagor-*.tmp").c_str(), FindExInfoBasic,
                                           &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::wstring> ours;
  do {
    if (IsOurTempName(found.cFileName) && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      ours.emplace_back(found.cFileName);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  for (const std::wstring& name : ours) {
    // A writer holds its temporary without sharing it: opening it for deletion succeeds
    // only once that writer has ended, in whatever process it ran.
    Handle temp(::CreateFileW((dir + L"\\" + name).c_str(), DELETE | FILE_WRITE_ATTRIBUTES, 0,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (temp.valid()) DeleteOpenFile(temp.get());
  }
}

bool NamesIgnoreCase(const std::string& path) {
  std::wstring folder = SystemPath(path);
  while (!IsFolderWide(folder)) {
    const std::size_t slash = folder.find_last_of(L'\\');
    if (slash == std::wstring::npos || slash < 7) return true;
    folder.resize(slash);
  }
  // A name whose other letter case is not listed beside it: whether the file system
  // finds it under that case answers the question. Windows ignores case unless a folder
  // was marked otherwise, so that is the answer when no name settles it.
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return true;
  std::unordered_set<std::wstring> names;
  do {
    names.emplace(found.cFileName);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  for (const std::wstring& name : names) {
    std::wstring other = name;
    for (wchar_t& c : other) {
      if (c >= L'a' && c <= L'z') {
        c = static_cast<wchar_t>(c - L'a' + L'A');
      } else if (c >= L'A' && c <= L'Z') {
        c = static_cast<wchar_t>(c - L'A' + L'a');
      }
    }
    if (other == name || names.count(other) != 0) continue;
    const DWORD attributes = ::GetFileAttributesW((folder + L"\\" + other).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return true;
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return false;
  }
  return true;
}

int FlushFileSystem(const Folder& folder) {
  if (const int e = Injected(Call::Flush, folder.path())) return e;
  const std::wstring wide = FolderPath(folder);
  if (wide.empty()) return EBADF;
  std::vector<std::wstring> files;
  {
    std::lock_guard<std::mutex> lock(g_unflushed_mutex);
    files.swap(g_unflushed);
  }
  // The whole volume in one call where this process may; each copy of the run otherwise.
  wchar_t volume[MAX_PATH];
  if (::GetVolumePathNameW(wide.c_str(), volume, MAX_PATH)) {
    std::wstring_view letter = volume;
    if (letter.starts_with(L"\\\\?\\")) letter.remove_prefix(4);
    if (letter.size() >= 2 && letter[1] == L':') {
      const std::wstring device = L"\\\\.\\" + std::wstring(letter.substr(0, 2));
      Handle handle(::CreateFileW(device.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
      if (handle.valid() && ::FlushFileBuffers(handle.get())) return 0;
    }
  }
  int first_error = 0;
  for (const std::wstring& file : files) {
    Handle handle(::CreateFileW(file.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // A copy that is read-only takes its flush through its attributes' handle.
    if (!handle.valid())
      handle.reset(::CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
    if (!handle.valid()) {
      const int error = LastError();
      if (error != ENOENT && first_error == 0) first_error = error;  // moved away since
      continue;
    }
    if (!::FlushFileBuffers(handle.get()) && first_error == 0) first_error = LastError();
  }
  return first_error;
}

int StoreTime(const Folder& folder, int64_t given_ns, int64_t& stored_ns) {
  const std::wstring dir = FolderPath(folder);
  if (dir.empty()) return EBADF;
  if (const int e = Injected(Call::NamedTemp, folder.path())) return e;
  // A temporary by our own naming, gone when closed, even by a crash.
  Handle probe(::CreateFileW((dir + L"\\" + HiddenTempName()).c_str(),
                             GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, 0,
                             nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                             nullptr));
  if (!probe.valid()) return LastError();
  FILE_BASIC_INFO basic{};  // the times left at zero stay as they are
  basic.LastWriteTime.QuadPart = given_ns / 100 + kUnixEpochAsFileTime;
  BY_HANDLE_FILE_INFORMATION info;
  if (!::SetFileInformationByHandle(probe.get(), FileBasicInfo, &basic, sizeof basic) ||
      !::GetFileInformationByHandle(probe.get(), &info))
    return LastError();
  stored_ns = (Ticks100ns(info.ftLastWriteTime) - kUnixEpochAsFileTime) * 100;
  return 0;
}

uint32_t Ticks() {
  if (g_tick_source != nullptr) return g_tick_source();
  return static_cast<uint32_t>(::GetTickCount64());
}

std::string ReasonText(int error) {
  if (const char* words = CommonReason(error)) return words;
  switch (error) {
    case EINVAL: return "argument invalide";
    case kWin32Base + ERROR_DISK_QUOTA_EXCEEDED: return "quota dépassé";
    case kWin32Base + ERROR_SHARING_VIOLATION:
    case kWin32Base + ERROR_LOCK_VIOLATION: return "fichier utilisé par un autre programme";
    default: break;
  }
  if (error > kWin32Base) {
    // The system's own words, in its own language.
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error - kWin32Base), 0, reinterpret_cast<wchar_t*>(&text), 0,
        nullptr);
    std::wstring words(text != nullptr ? text : L"", n);
    if (text != nullptr) ::LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L'.' ||
                              words.back() == L' '))
      words.pop_back();
    if (!words.empty()) return EncodeWtf8(words);
    return "erreur Windows " + std::to_string(error - kWin32Base);
  }
  return std::strerror(error);
}

void PrepareCopies() {}

void SetFaultHook(FaultHook hook) { Hook() = std::move(hook); }

void SetTickSource(uint32_t (*ticks)()) { g_tick_source = ticks; }

// --- The program's own files -------------------------------------------------------------

namespace {

int WriteAll(HANDLE file, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD put = 0;
    if (!::WriteFile(file, data, chunk, &put, nullptr)) return LastError();
    data += put;
    size -= put;
  }
  return 0;
}

int ReadAt(HANDLE file, uint64_t offset, std::size_t size, std::string& out) {
  out.resize(size);
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset + done);
    at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
    DWORD got = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    if (!::ReadFile(file, out.data() + done, chunk, &got, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return LastError();
    }
    if (got == 0) break;
    done += got;
  }
  out.resize(done);
  return 0;
}

int OpenRegular(const std::string& path, Handle& file, uint64_t& size) {
  if (const int e = Injected(Call::ReadOwnFile, path)) return e;
  file.reset(::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return LastError();
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file.get(), &info)) return LastError();
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return EINVAL;
  size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return 0;
}

int MakeParentOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L'\\');
  if (slash == std::wstring::npos) return 0;
  const std::wstring parent = path.substr(0, slash);
  return IsFolderWide(parent) ? 0 : MakeFoldersWide(parent);
}

// Far past any real end of file: appenders take turns on this byte, and readers of the
// log are never held up by the lock.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

}  // namespace

bool LocalDateTime(std::time_t t, LocalClock& clock) {
  SYSTEMTIME local;
  if (!LocalTimeOf(t, local)) return false;
  clock = {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
  return true;
}

bool SamePlace(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  Handle first(OpenForInfo(SystemPath(a)));
  Handle second(OpenForInfo(SystemPath(b)));
  BY_HANDLE_FILE_INFORMATION ia;
  BY_HANDLE_FILE_INFORMATION ib;
  return first.valid() && second.valid() && ::GetFileInformationByHandle(first.get(), &ia) &&
         ::GetFileInformationByHandle(second.get(), &ib) &&
         ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

int CanCreateIn(const std::string& folder) {
  const std::wstring wide = SystemPath(folder);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ENOTDIR;
  // Access rules on Windows are lists that only the file system fully reads: ask it, with
  // a hidden file that is gone again when its handle closes.
  const std::wstring probe = Child(wide, "") + HiddenTempName();
  Handle file(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return file.valid() ? 0 : LastError();
}

int RegularFileSize(const std::string& path, uint64_t& size) {
  Handle file;
  return OpenRegular(path, file, size);
}

int ReadFileRange(const std::string& path, uint64_t offset, std::size_t size, std::string& out) {
  Handle file;
  uint64_t file_size = 0;
  if (const int e = OpenRegular(path, file, file_size)) return e;
  return ReadAt(file.get(), offset, size, out);
}

bool WriteLocked(const std::string& path) {
  const std::wstring wide = SystemPath(path);
  Handle file(::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                            0, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file.valid() || !::GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return false;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return true;
  // The file's access list may deny writing too; only opening it for writing tells.
  Handle writable(::CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0,
                                nullptr));
  return !writable.valid() && ::GetLastError() == ERROR_ACCESS_DENIED;
}

int ReplaceFileContents(const std::string& path, uint64_t keep_head, std::string_view content) {
  if (const int e = Injected(Call::WriteOwnFile, path)) return e;
  std::wstring wide = SystemPath(path);
  // The new file takes the place of the one a link leads to; the link stays a link.
  const DWORD link_attributes = ::GetFileAttributesW(wide.c_str());
  if (link_attributes != INVALID_FILE_ATTRIBUTES &&
      (link_attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    Handle target(OpenForInfo(wide));
    if (!target.valid()) return LastError();
    std::wstring final_path(32768, L'\0');
    const DWORD n = ::GetFinalPathNameByHandleW(target.get(), final_path.data(),
                                                static_cast<DWORD>(final_path.size()),
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= final_path.size()) return LastError();
    final_path.resize(n);
    wide = final_path;
  }
  if (const int e = MakeParentOf(wide)) return e;
  const DWORD old_attributes = ::GetFileAttributesW(wide.c_str());

  const std::wstring temp = wide + L".tmp-" + HiddenTempName().substr(1);
  Handle out(::CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out.valid()) return LastError();
  auto fail = [&out, &temp](int error) {
    out.reset();
    ::DeleteFileW(temp.c_str());
    return error;
  };
  if (keep_head > 0) {
    Handle in;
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
  if (!::FlushFileBuffers(out.get())) return fail(LastError());
  out.reset();
  // The new file keeps what the old one was marked with (hidden, say).
  if (old_attributes != INVALID_FILE_ATTRIBUTES && (old_attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    ::SetFileAttributesW(temp.c_str(), old_attributes & ~FILE_ATTRIBUTE_READONLY);
  if (!::MoveFileExW(temp.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return fail(LastError());
  return 0;
}

int AppendLines(const std::string& path, std::string_view lines) {
  if (const int e = Injected(Call::WriteOwnFile, path)) return e;
  const std::wstring wide = SystemPath(path);
  if (const int e = MakeParentOf(wide)) return e;
  Handle file(::CreateFileW(wide.c_str(), GENERIC_READ | FILE_APPEND_DATA | SYNCHRONIZE, kShareAll,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  // A log one may append to but not read: the end of its last line goes unchecked.
  const bool readable = file.valid();
  if (!readable && ::GetLastError() == ERROR_ACCESS_DENIED)
    file.reset(::CreateFileW(wide.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, kShareAll, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return LastError();
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return EINVAL;
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileInformationByHandle(file.get(), &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return EISDIR;
  // The lock covers the look at the last byte as well as the write: another program
  // appending in between could otherwise leave its line glued to ours.
  OVERLAPPED lock_at{};
  lock_at.OffsetHigh = kLockOffsetHigh;
  const bool locked = ::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &lock_at) != 0;
  std::string text;
  LARGE_INTEGER size{};
  std::string last;
  if (readable && ::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 &&
      ReadAt(file.get(), static_cast<uint64_t>(size.QuadPart - 1), 1, last) == 0 &&
      last.size() == 1 && last[0] != '\n' && last[0] != '\r')
    text = "\r\n";
  text += lines;
  int error = WriteAll(file.get(), text.data(), text.size());
  if (error == 0 && !::FlushFileBuffers(file.get())) error = LastError();
  if (locked) ::UnlockFileEx(file.get(), 0, 1, 0, &lock_at);
  return error;
}

}  // namespace platform
