// SPDX-License-Identifier: GPL-3.0-or-later
// What the platform modules share behind the public headers: the pieces written once
// here, and the few calls each system gives them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Faults.h"
#include "platform/Folders.h"
#include "platform/Walk.h"

namespace platform {
class Hash64;
struct VolumeSpace;
}  // namespace platform

namespace platform::shared {

// --- Written once (common/) ----------------------------------------------------------

// What a test's fault hook answers for `call` on `path`: 0 to let it run.
int Injected(Call call, std::string_view path);
// The same for `name` inside `folder`; the path is made only when a hook is set.
int InjectedAt(Call call, const Folder& folder, const std::string& name);
// What the file system of `folder` reported of its size, read into `space` once a test's
// SpaceHook has had its say.
void SpaceFrom(const Folder& folder, SpaceReport report, VolumeSpace& space);
// The path of `name` inside `folder`, as the walk shows it.
std::string PathIn(const Folder& folder, const std::string& name);

// Whether two files hold the same bytes, read to the end; with `sum`, those bytes are
// added to it as they are compared. Returns 0 or errno.
int SameBytesTo(const Folder& a_folder, const std::string& a, const Folder& b_folder,
                const std::string& b, bool& same, Hash64* sum);

// Makes the folder that will hold the program's own file `path`, unless it is there.
int MakeParentOf(const std::string& path);

// A hidden temporary is ".trimagor-" followed by 16 random hexadecimal digits and
// ".tmp": no other program makes such names, and no two copies draw the same one. Both
// systems name them alike, so that either system's clean-up knows the other's.
std::string HiddenTempName();
bool IsOurTempName(std::string_view name);
// Whether every file system stores `name` as it is: ASCII letters, digits and a few
// marks, not ending in a dot or a blank, and short. Only other names need asking.
bool PlainName(std::string_view name);

// `name` with every ASCII letter in its other case.
std::string SwapLetterCase(std::string name);
// Of the names listed together in one folder, takes one whose other letter case is not
// listed: whether the file system finds it under that case answers whether it ignores
// case. `found` answers 1 (found), 0 (not found) or -1 (could not tell). Returns 1, 0,
// or -1 when no name settles it.
int CaseAnswer(const std::vector<std::string>& names,
               const std::function<int(const std::string& name)>& found);

// Whether a file that ends in `last` needs a line end before more lines go after it.
bool NeedsLineEnd(char last);

// Where a stop signal reports: sets the flag given to StopOnSignals, if any. Safe in a
// signal handler.
void RequestStop(int signal_number);
void SetStopFlag(std::atomic<bool>* stop);

// --- Given by each system (posix/, win32/) --------------------------------------------

// The system's millisecond counter.
uint32_t SystemTicks();
// Opens `name` inside `folder` (or the path `name` when `folder` is null) for reading
// only, links followed, without waiting on a FIFO. No fault hook is asked.
int OpenReadOnly(const Folder* folder, const std::string& name, intptr_t& handle);
// Whether the open `handle` is a regular file; its size and time in `info` when it is.
// A folder gives EISDIR, anything else but a regular file EINVAL.
int RegularFileInfo(intptr_t handle, FileInfo& info);
// Reads up to `count` bytes at `offset`; fewer only at the end of the file.
int ReadFileAt(intptr_t handle, uint64_t offset, void* buffer, std::size_t count, std::size_t& got);
void CloseFile(intptr_t handle);

// Creates the one folder `path`: 0 when made or already a folder, ENOTDIR when a file
// holds the name, ENOENT when its parent is missing, else the errno of the failure.
int MakeOneFolder(const std::string& path);
// The file that the chain of links at `path` ends in (`path` itself when it is no link);
// the last one may be missing.
int FinalPathOf(const std::string& path, std::string& target);

// A file that takes the place of another whole: written under a temporary name beside
// it, then renamed over it, keeping what the old one was marked with. Removed unless
// committed.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();
  int Create(const std::string& path);
  int Write(std::string_view data);
  int Commit();

 private:
  intptr_t handle_ = -1;
  std::string path_;
  std::string temp_;
};

}  // namespace platform::shared
