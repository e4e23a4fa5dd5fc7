// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OwnFiles.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "Native.h"
#include "Shared.h"

namespace platform {
namespace {

int WriteAll(HANDLE file, std::string_view data) {
  while (!data.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
    DWORD put = 0;
    if (!::WriteFile(file, data.data(), chunk, &put, nullptr)) return win32::LastError();
    data.remove_prefix(put);
  }
  return 0;
}

// Far past any real end of file: appenders take turns on this byte, and readers of the
// log are never held up by the lock.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

// Whether the last byte of the open log `file` ends a line; true when it cannot be read.
bool EndsWithLineEnd(HANDLE file) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file, &size) || size.QuadPart == 0) return true;
  OVERLAPPED at{};
  const auto last = static_cast<uint64_t>(size.QuadPart - 1);
  at.Offset = static_cast<DWORD>(last);
  at.OffsetHigh = static_cast<DWORD>(last >> 32);
  char byte = '\n';
  DWORD got = 0;
  return !::ReadFile(file, &byte, 1, &got, &at) || got != 1 || !shared::NeedsLineEnd(byte);
}

}  // namespace

bool WriteLocked(const std::string& path) {
  const std::wstring wide = win32::SystemPath(path);
  const win32::Handle file(::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, win32::kShareAll,
                                         nullptr, OPEN_EXISTING, 0, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file.valid() || !::GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return false;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return true;
  // The file's access list may deny writing too; only opening it for writing tells.
  const win32::Handle writable(::CreateFileW(wide.c_str(), GENERIC_WRITE, win32::kShareAll,
                                             nullptr, OPEN_EXISTING, 0, nullptr));
  return !writable.valid() && ::GetLastError() == ERROR_ACCESS_DENIED;
}

int shared::FinalPathOf(const std::string& path, std::string& target) {
  target = path;
  const std::wstring wide = win32::SystemPath(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    return 0;
  const win32::Handle file(win32::OpenForInfo(wide));
  if (!file.valid()) return win32::LastError();
  std::wstring final_path(32768, L'\0');
  const DWORD n = ::GetFinalPathNameByHandleW(file.get(), final_path.data(),
                                              static_cast<DWORD>(final_path.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0 || n >= final_path.size()) return win32::LastError();
  final_path.resize(n);
  target = win32::EncodeWtf8(final_path);
  return 0;
}

shared::ReplacementFile::~ReplacementFile() {
  if (handle_ >= 0) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  if (!temp_.empty()) ::DeleteFileW(win32::SystemPath(temp_).c_str());
}

int shared::ReplacementFile::Create(const std::string& path) {
  path_ = path;
  const std::string temp = path + ".tmp-" + HiddenTempName().substr(1);
  const HANDLE file = ::CreateFileW(win32::SystemPath(temp).c_str(), GENERIC_WRITE | DELETE, 0,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return win32::LastError();
  handle_ = reinterpret_cast<intptr_t>(file);
  temp_ = temp;
  return 0;
}

int shared::ReplacementFile::Write(std::string_view data) {
  return WriteAll(reinterpret_cast<HANDLE>(handle_), data);
}

int shared::ReplacementFile::Commit() {
  {
    const win32::Handle out(reinterpret_cast<HANDLE>(std::exchange(handle_, -1)));
    if (!::FlushFileBuffers(out.get())) return win32::LastError();
  }
  const std::wstring wide = win32::SystemPath(path_);
  const std::wstring temp = win32::SystemPath(temp_);
  // The new file keeps what the old one was marked with (hidden, say).
  const DWORD old_attributes = ::GetFileAttributesW(wide.c_str());
  if (old_attributes != INVALID_FILE_ATTRIBUTES && (old_attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    ::SetFileAttributesW(temp.c_str(), old_attributes & ~FILE_ATTRIBUTE_READONLY);
  if (!::MoveFileExW(temp.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return win32::LastError();
  temp_.clear();
  return 0;
}

int AppendLines(const std::string& path, std::string_view lines) {
  if (const int e = shared::Injected(Call::WriteOwnFile, path)) return e;
  if (const int e = shared::MakeParentOf(path)) return e;
  const std::wstring wide = win32::SystemPath(path);
  win32::Handle file(::CreateFileW(wide.c_str(), GENERIC_READ | FILE_APPEND_DATA | SYNCHRONIZE,
                                   win32::kShareAll, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                   nullptr));
  // A log one may append to but not read: the end of its last line goes unchecked.
  const bool readable = file.valid();
  if (!readable && ::GetLastError() == ERROR_ACCESS_DENIED)
    file.reset(::CreateFileW(wide.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, win32::kShareAll, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return win32::LastError();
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
  std::string text = readable && !EndsWithLineEnd(file.get()) ? "\r\n" : "";
  text += lines;
  int error = WriteAll(file.get(), text);
  if (error == 0 && !::FlushFileBuffers(file.get())) error = win32::LastError();
  if (locked) ::UnlockFileEx(file.get(), 0, 1, 0, &lock_at);
  return error;
}

}  // namespace platform
