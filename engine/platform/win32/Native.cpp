// SPDX-License-Identifier: GPL-3.0-or-later
#include "Native.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "Paths.h"
#include "Utf8.h"
#include "platform/Errors.h"

namespace platform::win32 {
namespace {

// Turns path text into the absolute wide paths that Win32 calls take, and Win32 failures into
// errno-style codes. SystemPath is the centre: it decodes the bytes with WideOf, splits off a
// root, and lets Normalized resolve the remainder. A path without a root is completed from the
// current folder and sent through SystemPath again. The small functions at the end work on paths,
// attributes, times and handles that callers already hold.
bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The call returns the length without the terminator when the text fits, otherwise the size needed
// with it. The loop asks again because another thread may switch to a longer folder in between.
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

}  // namespace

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
    case ERROR_DISK_QUOTA_EXCEEDED: return kQuotaExceeded;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return kFileInUse;
    default: return kWin32Base + static_cast<int>(code);
  }
}

// Call it straight after the failing call, since a later one may overwrite the thread's code. EIO
// stands in for 0 so that a failure is not returned as success.
int LastError() {
  const int error = ErrorOf(::GetLastError());
  return error == 0 ? EIO : error;
}

std::string EncodeWtf8(std::wstring_view text) {
  return Wtf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

std::wstring WideOf(std::string_view text) {
  std::u16string utf16;
  if (Utf16FromWtf8(text, utf16)) return std::wstring(utf16.begin(), utf16.end());
  std::wstring wide;
  // Not UTF-8: the bytes of the ANSI code page, as an old caller would pass them.
  const int size = static_cast<int>(text.size());
  // The first call only measures; the second fills the string.
  wide.resize(static_cast<std::size_t>(::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0)));
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

namespace {

// `rest` with its "." and ".." resolved and its empty parts left out, as the system
// does before it opens a path, since a "\\?\" path is taken as it stands.
std::wstring Normalized(std::wstring_view rest) {
  std::vector<std::wstring_view> parts;
  for (std::size_t start = 0; start <= rest.size();) {
    std::size_t end = rest.find(L'\\', start);
    if (end == std::wstring_view::npos) end = rest.size();
    const std::wstring_view part = rest.substr(start, end - start);
    if (part == L"..") {
      // At the root there is nothing left to pop, so "a\..\..\b" becomes "b" and ".." can't climb
      // into the drive or share.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::wstring joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += L'\\';
    joined += parts[i];
  }
  return joined;
}

}  // namespace

std::wstring SystemPath(std::string_view path) {
  std::wstring text = WideOf(path);
  // Must come before the slashes are replaced: a prefixed path is passed on untouched, "/" and
  // ".." included.
  if (text.starts_with(L"\\\\?\\") || text.starts_with(L"\\\\.\\")) return text;
  std::replace(text.begin(), text.end(), L'/', L'\\');

  std::wstring root;  // with its trailing "\"
  std::wstring rest;
  const std::size_t root_length = RootLength(std::wstring_view(text), PathStyle::Windows);
  if (root_length > 0 && text[1] == L':') {
    root = text.substr(0, 3);
    rest = text.substr(3);
  } else if (root_length > 0) {
    // "\\server\share\...": the share is the root.
    root = L"UNC\\" + text.substr(2, root_length - 2);
    if (!IsSeparator(root.back())) root += L'\\';
    rest = text.substr(root_length);
  } else if (text.size() >= 2 && IsDriveLetter(text[0]) && text[1] == L':') {
    // "E:photos": relative to the current folder of drive E.
    std::wstring drive_folder(MAX_PATH, L'\0');
    const std::wstring drive = text.substr(0, 2);
    const DWORD n = ::GetFullPathNameW(drive.c_str(), MAX_PATH, drive_folder.data(), nullptr);
    // A failure or a folder too long for the buffer leaves this empty, and the next line falls
    // back to the drive's root.
    drive_folder.resize(n < MAX_PATH ? n : 0);
    if (drive_folder.size() < 3) drive_folder = drive + L"\\";
    root = drive_folder.substr(0, 3);
    // With "E:\pics" current on E, "E:photos" gives "pics\photos" here. At the drive's root the
    // extra "\" makes an empty part, which Normalized drops.
    rest = drive_folder.substr(3) + L"\\" + text.substr(2);
  } else {
    const std::wstring here = CurrentFolder();
    const std::wstring absolute = text.starts_with(L"\\") ? here.substr(0, 2) + text
                                                          : here + L"\\" + text;
    // The second pass lets ".." reach into the current folder: "..\x" in "C:\work" becomes "C:\x".
    return SystemPath(EncodeWtf8(absolute));
  }

  return L"\\\\?\\" + root + Normalized(rest);
}

// `folder` must not be empty. `name` is not normalized, so a "/" or ".." in it stays as written.
std::wstring Child(std::wstring folder, std::string_view name) {
  if (!IsSeparator(folder.back())) folder += L'\\';
  return folder + WideOf(name);
}

std::wstring PathIn(const Folder& folder, const std::string& name) {
  return Child(SystemPath(folder.path()), name);
}

// The backup flag is what lets a folder be opened. The caller must close the handle; failure gives
// INVALID_HANDLE_VALUE.
HANDLE OpenForInfo(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool IsFolderWide(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  // The failure value has every bit set, so without the first test a missing path would pass for a
  // folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void SetTimeOf(const FILETIME& t, FileInfo& info) {
  const int64_t since_epoch = Ticks100ns(t) - kUnixEpochAsFileTime;
  int64_t seconds = since_epoch / 10000000;
  int64_t rest = since_epoch % 10000000;
  // Division truncates towards zero, so one tick before 1970 gives 0 and -1; this makes it -1 s
  // and 999999900 ns.
  if (rest < 0) {
    --seconds;
    rest += 10000000;
  }
  info.mtime = static_cast<std::time_t>(seconds);
  info.mtime_nsec = static_cast<long>(rest * 100);
}

bool IsLinkTag(DWORD tag) { return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT; }

// A link comes out as Folder or File too; only its reparse tag tells it apart.
Kind KindOfAttributes(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::Folder : Kind::File;
}

bool DeleteOpenFile(HANDLE file) {
  FILE_BASIC_INFO plain{};
  // Windows refuses to delete a read-only file, so the mark is cleared first. The times left at
  // zero stay unchanged.
  plain.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  ::SetFileInformationByHandle(file, FileBasicInfo, &plain, sizeof plain);
  FILE_DISPOSITION_INFO dispose{TRUE};
  // The name goes once the last handle is closed; `file` needs DELETE access.
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose) != 0;
}

}  // namespace platform::win32
