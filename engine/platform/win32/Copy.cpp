// SPDX-License-Identifier: GPL-3.0-or-later
// A copy goes to a hidden temporary that no other handle may share, then takes its name
// through a rename that refuses a taken name in any letter case.
#include "platform/Copy.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "Native.h"
#include "Shared.h"
#include "platform/Errors.h"

namespace platform {
namespace win32 {
namespace {

std::mutex g_unflushed_mutex;
std::vector<std::wstring> g_unflushed;

uint64_t SizeOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

// Opens the source and checks that it is a file on a disk. Returns 0 or the failure.
int OpenSource(const Folder& folder, const std::string& source, Handle& in,
               BY_HANDLE_FILE_INFORMATION& before) {
  if (const int e = shared::InjectedAt(Call::OpenSource, folder, source)) return e;
  // Others may go on reading and writing the source; a change is noticed after the copy.
  in.reset(::CreateFileW(PathIn(folder, source).c_str(), GENERIC_READ, kShareAll, nullptr,
                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!in.valid()) return LastError();
  if (!::GetFileInformationByHandle(in.get(), &before)) return LastError();
  if ((before.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      ::GetFileType(in.get()) != FILE_TYPE_DISK)
    return kNotRegularFile;
  return 0;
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

// The source's attributes (read-only, hidden...) and its last-write and last-access
// times, to the 100 ns, on the temporary before it has its name.
int KeepAttributesAndTimes(HANDLE out, const BY_HANDLE_FILE_INFORMATION& before,
                           const std::string& name) {
  if (const int e = shared::Injected(Call::SetMode, name)) return e;
  if (const int e = shared::Injected(Call::SetTimes, name)) return e;
  constexpr DWORD kKept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                          FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO basic{};
  basic.LastAccessTime.QuadPart = Ticks100ns(before.ftLastAccessTime);
  basic.LastWriteTime.QuadPart = Ticks100ns(before.ftLastWriteTime);
  basic.FileAttributes = (before.dwFileAttributes & kKept) != 0 ? before.dwFileAttributes & kKept
                                                                : FILE_ATTRIBUTE_NORMAL;
  return ::SetFileInformationByHandle(out, FileBasicInfo, &basic, sizeof basic) ? 0 : LastError();
}

// The source's data into the temporary, checked against a change of the source
// meanwhile, then its attributes, times and name.
CopyResult Finish(HANDLE in, const BY_HANDLE_FILE_INFORMATION& before, HANDLE out,
                  const std::wstring& temp_path, const std::wstring& target,
                  const std::string& name, int& error, const std::atomic<bool>* stop,
                  uint64_t* verified) {
  // Room for the whole file at once: less fragmentation, and a full disk says so before
  // any byte is written.
  const uint64_t size = SizeOf(before);
  FILE_ALLOCATION_INFO room;
  room.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
  if (size > 0 && !::SetFileInformationByHandle(out, FileAllocationInfo, &room, sizeof room) &&
      (error = LastError()) == ENOSPC)
    return CopyResult::Failed;
  uint64_t copied = 0;
  std::optional<Hash64> hash;
  if (verified != nullptr) hash.emplace();
  if ((error = CopyBytes(in, out, name, stop, copied, hash ? &*hash : nullptr)) != 0)
    return error == kStopped ? CopyResult::Cancelled : CopyResult::Failed;
  BY_HANDLE_FILE_INFORMATION after;
  if (!::GetFileInformationByHandle(in, &after)) {
    error = LastError();
    return CopyResult::Failed;
  }
  if (copied != size || SizeOf(after) != size ||
      Ticks100ns(after.ftLastWriteTime) != Ticks100ns(before.ftLastWriteTime)) {
    error = kSourceChanged;
    return CopyResult::Failed;
  }
  if (hash && (error = ReadBack(temp_path, name, *verified = hash->Value())) != 0)
    return CopyResult::Failed;
  if ((error = KeepAttributesAndTimes(out, before, name)) != 0) return CopyResult::Failed;
  if ((error = shared::Injected(Call::RenameNoReplace, name)) != 0) return CopyResult::Failed;
  return NameTemp(out, target, error);
}

}  // namespace

void NoteUnflushed(std::wstring path) {
  std::lock_guard<std::mutex> lock(g_unflushed_mutex);
  g_unflushed.push_back(std::move(path));
}

std::vector<std::wstring> TakeUnflushed() {
  std::lock_guard<std::mutex> lock(g_unflushed_mutex);
  return std::exchange(g_unflushed, {});
}

}  // namespace win32

CopyResult CopyNew(const Folder& source_folder, const std::string& source, const Folder& folder,
                   const std::string& name, int& error, const std::atomic<bool>* stop,
                   uint64_t* bytes, uint64_t* verified) {
  using namespace win32;
  error = 0;
  if (stop != nullptr && stop->load(std::memory_order_relaxed)) return CopyResult::Cancelled;
  Handle in;
  BY_HANDLE_FILE_INFORMATION before;
  if ((error = OpenSource(source_folder, source, in, before)) != 0) return CopyResult::Failed;
  // No other handle may touch the temporary while it lives: the clean-up of another run
  // finds it in use, which proves its writer alive.
  const std::wstring dir = SystemPath(folder.path());
  const std::wstring temp_path = Child(dir, shared::HiddenTempName());
  if ((error = shared::Injected(Call::NamedTemp, name)) != 0) return CopyResult::Failed;
  // A verified copy is read back through a second, unbuffered handle: reading only.
  const DWORD share = verified != nullptr ? FILE_SHARE_READ : 0;
  Handle out(::CreateFileW(temp_path.c_str(), GENERIC_WRITE | DELETE | FILE_WRITE_ATTRIBUTES, share,
                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_SEQUENTIAL_SCAN,
                           nullptr));
  if (!out.valid()) {
    error = LastError();
    return CopyResult::Failed;
  }
  const std::wstring target = Child(dir, name);
  const CopyResult result = Finish(in.get(), before, out.get(), temp_path, target, name, error, stop, verified);
  if (result == CopyResult::Copied) {
    NoteUnflushed(target);
  } else if (!DeleteOpenFile(out.get())) {
    out.reset();
    ::DeleteFileW(temp_path.c_str());
  }
  if (result == CopyResult::Cancelled) error = 0;
  if (bytes != nullptr) *bytes = SizeOf(before);
  return result;
}

void ClearStaleTemps(const Folder& folder) {
  using namespace win32;
  const std::wstring dir = SystemPath(folder.path());
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileExW(Child(dir, ".trimagor-*.tmp").c_str(), FindExInfoBasic,
                                           &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::wstring> ours;
  do {
    if (shared::IsOurTempName(EncodeWtf8(found.cFileName)) &&
        (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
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

void PrepareCopies() {}

}  // namespace platform
