// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Walk.h"

#include <algorithm>
#include <cerrno>

#include "Native.h"
#include "Shared.h"

namespace platform {
namespace {

// Answers questions about folders and files through Win32 calls and reports failures as int codes,
// 0 meaning success. Both stat functions end in StatWide, which follows a reparse point to its
// target, whereas ListFolder can report one as a link. An open file travels as an intptr_t:
// OpenReadOnly makes it, RegularFileInfo and ReadFileAt use it, CloseFile ends it. A nonzero
// result from Injected or InjectedAt is returned before the system is asked.
int StatWide(const std::wstring& wide, FileInfo& info) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data))
    return win32::LastError();
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    // What a link leads to, not the link.
    win32::Handle handle(win32::OpenForInfo(wide));
    BY_HANDLE_FILE_INFORMATION target;
    if (!handle.valid() || !::GetFileInformationByHandle(handle.get(), &target))
      return win32::LastError();
    info.kind = win32::KindOfAttributes(target.dwFileAttributes);
    win32::SetTimeOf(target.ftLastWriteTime, info);
    // The size comes in two 32-bit halves; without the cast the shift would be done in 32 bits.
    // High 1 and low 5 give 4294967301.
    info.size = (static_cast<uint64_t>(target.nFileSizeHigh) << 32) | target.nFileSizeLow;
    return 0;
  }
  info.kind = win32::KindOfAttributes(data.dwFileAttributes);
  win32::SetTimeOf(data.ftLastWriteTime, info);
  info.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return 0;
}

}  // namespace

Listing ListFolder(const Folder& folder) {
  Listing listing;
  if ((listing.error = shared::Injected(Call::List, folder.path())) != 0) return listing;
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(win32::HandleOf(folder), &info)) {
    listing.error = win32::LastError();
    return listing;
  }
  // Volume serial number and file index together identify the folder itself, whatever path led to
  // it.
  listing.id = {info.dwVolumeSerialNumber,
                (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  WIN32_FIND_DATAW found;
  const HANDLE search =
      ::FindFirstFileExW(win32::PathIn(folder, "*").c_str(), FindExInfoBasic, &found,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    const int error = win32::LastError();
    if (error != ENOENT) listing.error = error;  // an empty drive root has no entry at all
    return listing;
  }
  do {
    const wchar_t* name = found.cFileName;
    // Skips "." and ".." but keeps a name such as "..a". In a do-while loop `continue` jumps to
    // the condition, so FindNextFileW still moves on.
    if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0))) continue;
    Kind kind = win32::KindOfAttributes(found.dwFileAttributes);
    // dwReserved0 holds a reparse tag only when this attribute is set, so the attribute is tested
    // first. Reparse points whose tag is not a link's keep the kind their attributes give.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        win32::IsLinkTag(found.dwReserved0))
      kind = Kind::Link;
    listing.entries.push_back(Entry{win32::EncodeWtf8(name), kind});
  } while (::FindNextFileW(search, &found));
  // Read before FindClose, which may overwrite the thread's last error. When the search breaks off
  // early, the entries found so far stay in the listing next to the error.
  const DWORD end = ::GetLastError();
  if (end != ERROR_NO_MORE_FILES) listing.error = win32::ErrorOf(end);
  ::FindClose(search);
  return listing;
}

int StatFollow(const std::string& path, FileInfo& info) {
  if (const int e = shared::Injected(Call::Stat, path)) return e;
  return StatWide(win32::SystemPath(path), info);
}

int StatAt(const Folder& folder, const std::string& name, FileInfo& info) {
  if (const int e = shared::InjectedAt(Call::Stat, folder, name)) return e;
  return StatWide(win32::PathIn(folder, name), info);
}

int shared::OpenReadOnly(const Folder* folder, const std::string& name, intptr_t& handle) {
  // Others may go on reading and writing the file; those who read it check its size.
  const std::wstring path =
      folder != nullptr ? win32::PathIn(*folder, name) : win32::SystemPath(name);
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder could not be opened at all; with it,
  // RegularFileInfo gets to see the folder and answers EISDIR.
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, win32::kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return win32::LastError();
  handle = reinterpret_cast<intptr_t>(file);
  return 0;
}

void shared::CloseFile(intptr_t handle) {
  ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

int shared::RegularFileInfo(intptr_t handle, FileInfo& info) {
  const HANDLE file = reinterpret_cast<HANDLE>(handle);
  BY_HANDLE_FILE_INFORMATION got;
  if (!::GetFileInformationByHandle(file, &got)) return win32::LastError();
  if ((got.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
  if (::GetFileType(file) != FILE_TYPE_DISK) return EINVAL;
  info.kind = Kind::File;
  info.size = (static_cast<uint64_t>(got.nFileSizeHigh) << 32) | got.nFileSizeLow;
  win32::SetTimeOf(got.ftLastWriteTime, info);
  return 0;
}

// Reads until `count` bytes have arrived or the file ends. A short file is no error: the result is
// 0 and `got` is less than `count`, so callers must look at both.
int shared::ReadFileAt(intptr_t handle, uint64_t offset, void* buffer, std::size_t count,
                       std::size_t& got) {
  got = 0;
  while (got < count) {
    OVERLAPPED at{};
    // The position goes with each read, split into halves, so the handle's own file pointer does
    // not matter: 0x100000005 becomes Offset 5 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset + got);
    at.OffsetHigh = static_cast<DWORD>((offset + got) >> 32);
    DWORD n = 0;
    // ReadFile takes a 32-bit count, so big requests go in pieces of at most 1 GiB; 2.5 GiB takes
    // at least three reads.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - got, 1u << 30));
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle), static_cast<char*>(buffer) + got, chunk, &n,
                    &at)) {
      // A read with an OVERLAPPED position at or past the end fails with this code instead of
      // returning zero bytes.
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return win32::LastError();
    }
    if (n == 0) break;
    got += n;
  }
  return 0;
}

// Only `presence` is answered here; the ReadOnlyFile argument is left untouched.
int ProbeOpen(const Folder& folder, const std::string& name, Presence& presence, ReadOnlyFile&) {
  return Probe(folder, name, presence);
}

}  // namespace platform
