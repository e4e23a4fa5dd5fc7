// SPDX-License-Identifier: GPL-3.0-or-later
// What the Windows files of this module share among themselves. Paths arrive as UTF-8
// (or, from an old ANSI caller, as bytes of the ANSI code page) and are turned into
// absolute "\\?\" paths here, so that names keep their exact spelling (a trailing dot or
// blank is not dropped), long paths work, and "/" and "\" both separate. Names read from
// the disk leave as WTF-8: UTF-8 that also carries a lone surrogate, so that every name
// the disk holds comes back to the disk unchanged.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"
#include "platform/Verify.h"
#include "platform/Walk.h"

// Older mingw headers lack it.
#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif

namespace platform::win32 {

// Win32 errors without an errno of their own travel as this base plus their code, and
// are told in the system's own words.
inline constexpr int kWin32Base = kSystemCodeBase;

int ErrorOf(DWORD code);
// The last error of this thread; never 0.
int LastError();

std::string EncodeWtf8(std::wstring_view text);
std::wstring WideOf(std::string_view text);

// `path` as an absolute "\\?\" path: separators made "\", "." and ".." resolved in the
// text as Windows itself does, every name otherwise kept exactly as written.
std::wstring SystemPath(std::string_view path);
// `name` inside the folder `folder` (a system path).
std::wstring Child(std::wstring folder, std::string_view name);
// The system path of `name` inside an open folder.
std::wstring PathIn(const Folder& folder, const std::string& name);

inline HANDLE HandleOf(const Folder& folder) { return reinterpret_cast<HANDLE>(folder.handle()); }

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
  HANDLE release() {
    const HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }

 private:
  HANDLE h_;
};

inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens anything, folders included, following links.
HANDLE OpenForInfo(const std::wstring& path);
bool IsFolderWide(const std::wstring& path);

inline constexpr int64_t kUnixEpochAsFileTime = 116444736000000000;  // 1970-01-01 in 100 ns

inline int64_t Ticks100ns(const FILETIME& t) {
  return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}
// Seconds and nanoseconds, both rounded down as POSIX times are.
void SetTimeOf(const FILETIME& t, FileInfo& info);
Kind KindOfAttributes(DWORD attributes);
bool IsLinkTag(DWORD tag);

// Removes the file behind `file`, which may have been made read-only meanwhile.
bool DeleteOpenFile(HANDLE file);

// Copies the rest of `in` into `out` by chunks, `copied` bytes in all, hashing them with
// `hash`. Returns 0, kStopped once `stop` is set, or errno.
int CopyBytes(HANDLE in, HANDLE out, const std::string& name, const std::atomic<bool>* stop,
              uint64_t& copied, Hash64* hash = nullptr);

// Reads the copy written at `path` again unbuffered, from the device: 0 when it hashes
// to `expected`, kCopyDiffers when not, or errno.
int ReadBack(const std::wstring& path, const std::string& name, uint64_t expected);

// Notes a copy made since the last flush: without the right to flush a whole volume,
// which only administrators have, the end of a run flushes these files one by one.
void NoteUnflushed(std::wstring path);
std::vector<std::wstring> TakeUnflushed();

}  // namespace platform::win32
