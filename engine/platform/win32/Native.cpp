// SPDX-License-Identifier: GPL-3.0-or-later
#include "Native.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/Errors.h"

namespace platform::win32 {
namespace {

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

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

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
    default: return kWin32Base + static_cast<int>(code);
  }
}

int LastError() {
  const int error = ErrorOf(::GetLastError());
  return error == 0 ? EIO : error;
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

std::wstring PathIn(const Folder& folder, const std::string& name) {
  return Child(SystemPath(folder.path()), name);
}

HANDLE OpenForInfo(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool IsFolderWide(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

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

bool DeleteOpenFile(HANDLE file) {
  FILE_BASIC_INFO plain{};
  plain.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  ::SetFileInformationByHandle(file, FileBasicInfo, &plain, sizeof plain);
  FILE_DISPOSITION_INFO dispose{TRUE};
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose) != 0;
}

}  // namespace platform::win32
