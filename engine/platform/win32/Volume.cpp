// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Volume.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "Native.h"
#include "Paths.h"
#include "Shared.h"
#include "Utf8.h"

namespace platform {
namespace {

// Flushes the whole volume that holds `wide`, where this process may (administrators).
bool FlushVolume(const std::wstring& wide) {
  wchar_t volume[MAX_PATH];
  if (!::GetVolumePathNameW(wide.c_str(), volume, MAX_PATH)) return false;
  std::wstring_view letter = volume;
  if (letter.starts_with(L"\\\\?\\")) letter.remove_prefix(4);
  if (letter.size() < 2 || letter[1] != L':') return false;
  const std::wstring device = L"\\\\.\\" + std::wstring(letter.substr(0, 2));
  const win32::Handle handle(::CreateFileW(device.c_str(), GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
  return handle.valid() && ::FlushFileBuffers(handle.get());
}

// Flushes one copy; returns 0 or the failure. A copy moved away since is no failure.
int FlushCopy(const std::wstring& file) {
  win32::Handle handle(::CreateFileW(file.c_str(), GENERIC_WRITE, win32::kShareAll, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  // A copy that is read-only takes its flush through its attributes' handle.
  if (!handle.valid())
    handle.reset(::CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, win32::kShareAll, nullptr,
                               OPEN_EXISTING, 0, nullptr));
  if (!handle.valid()) {
    const int error = win32::LastError();
    return error == ENOENT ? 0 : error;
  }
  return ::FlushFileBuffers(handle.get()) ? 0 : win32::LastError();
}

}  // namespace

int FlushFileSystem(const Folder& folder) {
  if (const int e = shared::Injected(Call::Flush, folder.path())) return e;
  const std::vector<std::wstring> files = win32::TakeUnflushed();
  // The whole volume in one call where this process may; each copy of the run otherwise.
  if (FlushVolume(win32::SystemPath(folder.path()))) return 0;
  int first_error = 0;
  for (const std::wstring& file : files) {
    const int error = FlushCopy(file);
    if (first_error == 0) first_error = error;
  }
  return first_error;
}

bool NamesIgnoreCase(const std::string& path) {
  std::wstring folder = win32::SystemPath(path);
  std::string utf8 = path;
  while (!win32::IsFolderWide(folder)) {
    const std::string parent = ParentOf(utf8);
    if (parent.empty() || parent == utf8) return true;
    utf8 = parent;
    folder = win32::SystemPath(utf8);
  }
  // Windows ignores case unless a folder was marked otherwise, so that is the answer
  // when no name settles it.
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileExW(win32::Child(folder, "*").c_str(), FindExInfoBasic,
                                           &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return true;
  std::vector<std::string> names;
  do {
    names.push_back(win32::EncodeWtf8(found.cFileName));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  const int answer = shared::CaseAnswer(names, [&folder](const std::string& other) {
    if (::GetFileAttributesW(win32::Child(folder, other).c_str()) != INVALID_FILE_ATTRIBUTES)
      return 1;
    const DWORD code = ::GetLastError();
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? 0 : -1;
  });
  return answer != 0;
}

std::string CaseBlindKey(std::string_view name) {
  std::u16string wide;
  if (name.empty() || !Utf16FromWtf8(name, wide)) return std::string(name);
  // The invariant locale's upper case without linguistic rules is the simple mapping
  // that NTFS's own up-case table was made from.
  std::u16string upper(wide.size(), u'\0');
  const int length = static_cast<int>(wide.size());
  if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, reinterpret_cast<LPCWSTR>(wide.data()),
                      length, reinterpret_cast<LPWSTR>(upper.data()), length, nullptr, nullptr,
                      0) != length)
    return std::string(name);
  return Wtf8FromUtf16(upper);
}

int StoreTime(const Folder& folder, int64_t given_ns, int64_t& stored_ns) {
  if (const int e = shared::Injected(Call::NamedTemp, folder.path())) return e;
  // A temporary by our own naming, gone when closed, even by a crash.
  const win32::Handle probe(::CreateFileW(
      win32::PathIn(folder, shared::HiddenTempName()).c_str(),
      GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, 0, nullptr,
      CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  if (!probe.valid()) return win32::LastError();
  FILE_BASIC_INFO basic{};  // the times left at zero stay as they are
  basic.LastWriteTime.QuadPart = given_ns / 100 + win32::kUnixEpochAsFileTime;
  BY_HANDLE_FILE_INFORMATION info;
  if (!::SetFileInformationByHandle(probe.get(), FileBasicInfo, &basic, sizeof basic) ||
      !::GetFileInformationByHandle(probe.get(), &info))
    return win32::LastError();
  stored_ns = (win32::Ticks100ns(info.ftLastWriteTime) - win32::kUnixEpochAsFileTime) * 100;
  return 0;
}

}  // namespace platform
