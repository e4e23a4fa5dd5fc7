// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Folders.h"

#include <cerrno>

#include "Native.h"
#include "Shared.h"

namespace platform {
namespace {

// Opens the folder at `wide`. Others may read and write in it, but not rename, move or
// remove it while it is open: its path keeps leading to it for as long as a run works
// in it.
int OpenFolderWide(const std::wstring& wide, const std::string& path, Folder& folder) {
  // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
  win32::Handle handle(::CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return win32::LastError();
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileInformationByHandle(handle.get(), &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return ENOTDIR;
  // From here the Folder owns the handle and closes it; on the failures above, `folder` is left as
  // it was.
  folder = Folder(reinterpret_cast<intptr_t>(handle.release()), path);
  return 0;
}

// What `path` is, without following a link.
int ProbeWide(const std::wstring& path, Presence& presence) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    presence = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Presence::Folder : Presence::File;
    return 0;
  }
  const int error = win32::LastError();
  // Only "not found" means absent. Any other failure is returned with `presence` untouched, so
  // callers must check the result first.
  if (error != ENOENT) return error;
  presence = Presence::Absent;
  return 0;
}

// Two handles are the same file when volume serial number and file index agree. Both are open
// during the comparison, so an index cannot pass to another file in between.
bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION ia;
  BY_HANDLE_FILE_INFORMATION ib;
  return ::GetFileInformationByHandle(a, &ia) && ::GetFileInformationByHandle(b, &ib) &&
         ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

}  // namespace

Folder& Folder::operator=(Folder&& other) noexcept {
  // Without this check, assigning a folder to itself would close the handle it goes on holding.
  // The source is left with -1, which its destructor skips.
  if (this != &other) {
    if (handle_ >= 0) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = std::exchange(other.handle_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

Folder::~Folder() {
  if (handle_ >= 0) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

int OpenFolder(const std::string& path, Folder& folder) {
  return OpenFolderWide(win32::SystemPath(path), path, folder);
}

int OpenFolderAt(const Folder& parent, const std::string& name, const std::string& path,
                 Folder& folder) {
  return OpenFolderWide(win32::PathIn(parent, name), path, folder);
}

// Windows makes a folder by its path only: the parent's handle, held without delete
// sharing, keeps that path leading to the parent.
int MakeFolderAt(const Folder& parent, const std::string& name, const std::string& path,
                 Folder& folder) {
  if (const int e = shared::Injected(Call::MakeFolder, path)) return e;
  const std::wstring wide = win32::PathIn(parent, name);
  if (!::CreateDirectoryW(wide.c_str(), nullptr)) {
    const int error = win32::LastError();
    // A folder that already exists is accepted, also when the system answers "access denied" for
    // it. If a file holds the name, the opening below returns ENOTDIR.
    if (error != EEXIST && !(error == EACCES && win32::IsFolderWide(wide))) return error;
  }
  return OpenFolderWide(wide, path, folder);
}

// Asks the file system whether it accepts a name by making a folder under a hidden prefix plus
// that name, then removing it. Names that PlainName accepts skip the trial.
int TryName(const Folder& folder, const std::string& name) {
  if (shared::PlainName(name)) return 0;
  const std::wstring wide = win32::PathIn(folder, shared::HiddenTempName() + name);
  if (::CreateDirectoryW(wide.c_str(), nullptr)) {
    ::RemoveDirectoryW(wide.c_str());
    return 0;
  }
  const int error = win32::LastError();
  // The prefix makes the tried name longer than the real one, so "too long" does not count against
  // the name.
  return error == ENAMETOOLONG ? 0 : error;
}

// Tells whether the file system takes two names for one: makes a folder for `a`, then looks it up
// as `b`. With "Readme" and "README", `meet` becomes true where case is ignored. Both carry the
// same prefix, so only the names themselves can differ.
int NamesMeet(const Folder& folder, const std::string& a, const std::string& b, bool& meet) {
  const std::string prefix = shared::HiddenTempName();
  const std::wstring made = win32::PathIn(folder, prefix + a);
  if (!::CreateDirectoryW(made.c_str(), nullptr)) return win32::LastError();
  const std::wstring other = win32::PathIn(folder, prefix + b);
  meet = ::GetFileAttributesW(other.c_str()) != INVALID_FILE_ATTRIBUTES;
  DWORD lost = ERROR_SUCCESS;
  // Read before the folder is removed, since that call may overwrite the last error.
  if (!meet) lost = ::GetLastError();
  ::RemoveDirectoryW(made.c_str());
  // Not finding `b` is a proper answer, the names are distinct; only other errors are failures.
  if (lost == ERROR_SUCCESS || lost == ERROR_FILE_NOT_FOUND || lost == ERROR_PATH_NOT_FOUND)
    return 0;
  return win32::ErrorOf(lost);
}

int shared::MakeOneFolder(const std::string& path) {
  const std::wstring wide = win32::SystemPath(path);
  if (::CreateDirectoryW(wide.c_str(), nullptr)) return 0;
  const int error = win32::LastError();
  if (error == EEXIST || error == EACCES) {
    // A drive root answers "access denied" rather than "exists".
    if (win32::IsFolderWide(wide)) return 0;
    // The name exists but is no folder, so something else holds it.
    if (error == EEXIST) return ENOTDIR;
  }
  return error;
}

bool IsFolder(const std::string& path) {
  return !path.empty() && win32::IsFolderWide(win32::SystemPath(path));
}

// Compares the open folder with whatever the path leads to now, so a path that has come to name
// another folder gives false.
bool StillAt(const Folder& folder, const std::string& path) {
  const win32::Handle named(win32::OpenForInfo(win32::SystemPath(path)));
  return named.valid() && SameFile(win32::HandleOf(folder), named.get());
}

int Probe(const Folder& folder, const std::string& name, Presence& presence) {
  return ProbeWide(win32::PathIn(folder, name), presence);
}

int ProbePath(const std::string& path, Presence& presence) {
  return ProbeWide(win32::SystemPath(path), presence);
}

// Compares the files themselves, not the spelling, so different paths to one folder match. A path
// that is empty or cannot be opened matches nothing, not even itself.
bool SamePlace(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  const win32::Handle first(win32::OpenForInfo(win32::SystemPath(a)));
  const win32::Handle second(win32::OpenForInfo(win32::SystemPath(b)));
  return first.valid() && second.valid() && SameFile(first.get(), second.get());
}

int CanCreateIn(const std::string& folder) {
  const std::wstring wide = win32::SystemPath(folder);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return win32::LastError();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ENOTDIR;
  // Access rules on Windows are lists that only the file system fully reads: ask it, with
  // a hidden file that is gone again when its handle closes.
  const std::wstring probe = win32::Child(wide, shared::HiddenTempName());
  // CREATE_NEW fails on a taken name rather than opening it, so the deletion on close can only hit
  // the file made here.
  const win32::Handle file(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                         nullptr));
  return file.valid() ? 0 : win32::LastError();
}

}  // namespace platform
