// SPDX-License-Identifier: GPL-3.0-or-later
// Every operating-system call of the engine goes through this module, so that a port
// replaces one file and tests can make any call fail on purpose.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// What a directory entry is, as far as the walk cares.
enum class Kind : uint8_t { Unknown, File, Folder, Link, Special };

struct Entry {
  std::string name;  // raw bytes as the file system gives them
  Kind kind = Kind::Unknown;
};

// One folder, whatever path leads to it.
struct FolderId {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FolderId&) const = default;
};

struct FolderIdHash {
  std::size_t operator()(const FolderId& id) const {
    return std::hash<uint64_t>()(id.inode * 0x9E3779B97F4A7C15u ^ id.device);
  }
};

struct Listing {
  int error = 0;  // errno of the failure, 0 when the folder was listed
  uint64_t device = 0;
  uint64_t inode = 0;
  std::vector<Entry> entries;  // in the file system's order, "." and ".." left out
};

struct FileInfo {
  Kind kind = Kind::Unknown;
  std::time_t mtime = 0;
  long mtime_nsec = 0;
  uint64_t size = 0;
};

// Follows symbolic links. Returns 0 or the errno of the failure.
int StatFollow(const std::string& path, FileInfo& info);

// Year and month of `t` in local time, with the offset in force at that date.
bool LocalYearMonth(std::time_t t, int& year, int& month);

// An open folder, and the path it was opened as (for messages; the folder itself is
// reached through the descriptor, whatever becomes of the path).
class Folder {
 public:
  Folder() = default;
  Folder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  Folder(Folder&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string path_;
};

// Opens the folder at `path`, links followed. Returns 0 or the errno of the failure.
int OpenFolder(const std::string& path, Folder& folder);
// Opens the folder `name` inside `parent`, a link followed; its path is `path`.
int OpenFolderAt(const Folder& parent, const std::string& name, const std::string& path,
                 Folder& folder);

// Lists every entry of an open folder, dot-files included, and says which folder it is.
// Reads the whole folder before returning.
Listing ListFolder(const Folder& folder);

// What `name` inside `folder` is, links followed. Returns 0 or the errno of the failure.
int StatAt(const Folder& folder, const std::string& name, FileInfo& info);

// Creates the folder `name` inside `parent` unless it is there, and opens it; its path
// is `path`. Returns 0 or the errno of the failure.
int MakeFolderAt(const Folder& parent, const std::string& name, const std::string& path,
                 Folder& folder);

// Whether `path` still leads to `folder`: a card unmounted or a folder replaced under a
// run leaves the path leading elsewhere, or nowhere.
bool StillAt(const Folder& folder, const std::string& path);

// Creates `path` with all missing parents (an existing folder is fine) and opens it.
// Returns 0 or the errno of the failure.
int MakeAndOpenFolder(const std::string& path, Folder& folder);

// Creates `path` with all missing parents. Returns 0 or the errno of the failure.
int MakeFolders(const std::string& path);

bool IsFolder(const std::string& path);

enum class Presence : uint8_t { Absent, File, Folder };

// Looks at `name` inside `folder` without following a symbolic link.
int Probe(const Folder& folder, const std::string& name, Presence& presence);
// The same for a whole path.
int ProbePath(const std::string& path, Presence& presence);

// Whether the files `a` in `a_folder` and `b` in `b_folder` hold the same bytes, read
// side by side and stopped at the first difference. Returns 0 or the errno of the failure.
int SameBytes(const Folder& a_folder, const std::string& a, const Folder& b_folder,
              const std::string& b, bool& same);

// Gives the last-write time `given_ns` (nanoseconds since 1970) to a temporary file of
// our own in `folder`, and reads back in `stored_ns` what the file system kept of it;
// the file is then removed. Returns 0 or the errno of the failure.
int StoreTime(const Folder& folder, int64_t given_ns, int64_t& stored_ns);

// Errors of our own, beyond errno values.
inline constexpr int kSourceChanged = 100001;
inline constexpr int kNotRegularFile = 100002;
inline constexpr int kFolderInTheWay = 100003;
inline constexpr int kNameRefused = 100004;  // the file system cannot store this name
// The destination's path no longer leads to the folder the run opened (a card unmounted
// or replaced under the run).
inline constexpr int kDestinationGone = 100005;

enum class CopyResult : uint8_t { Copied, TargetExists, Failed, Cancelled };

// Copies the file `source` of `source_folder` as `name` into `folder`: contents (holes included), permission bits and
// last-write time are in place before the name appears, and a failure leaves nothing
// behind. An existing name is never replaced, whether another copy of this process or
// another process made it, nor one that the file system takes for the same name (letter
// case on FAT and exFAT). On Failed, `error` holds the reason. Once `stop` is set, a copy
// ends within one chunk of data as Cancelled, leaving nothing behind either.
CopyResult CopyNew(const Folder& source_folder, const std::string& source, const Folder& folder,
                   const std::string& name, int& error, const std::atomic<bool>* stop = nullptr);

// Removes from `folder` the hidden temporaries of copies that were killed halfway: only
// files named as this module names them, and only those whose writer provably ended (it
// holds a lock on the file for as long as it lives). Does nothing on file systems where
// copies never need a named temporary.
void ClearStaleTemps(const Folder& folder);

// Whether the file system holding `path` (or its nearest existing parent) takes names
// that differ only in letter case for the same name. Creates nothing.
bool NamesIgnoreCase(const std::string& path);

// Reads once what copies need to know of the process (its file mode mask). Called before
// the copy threads start, so that none of them has to.
void PrepareCopies();

// Flushes the file system that holds `folder` to its device. Returns 0 or errno.
int FlushFileSystem(const Folder& folder);

// A 32-bit millisecond counter; differences are taken in unsigned 32-bit arithmetic.
uint32_t Ticks();

// A short French text for an error code of this module.
std::string ReasonText(int error);

// --- Seams for tests -------------------------------------------------------------------

// The calls a test can make fail.
enum class Call : uint8_t {
  List,
  Stat,
  MakeFolder,
  OpenSource,
  TempFile,      // the unnamed file (O_TMPFILE)
  NamedTemp,     // the hidden temporary name, when there is no unnamed file
  CopyData,      // before each chunk of data
  SetMode,
  SetTimes,
  Link,          // giving the unnamed file its name
  RenameNoReplace,
  LinkThenUnlink,
  Flush,
  Compare,       // reading two files to tell whether they are the same
  ReadOwnFile,   // the settings file or the run log
  WriteOwnFile,
};

// Returns an errno to make the call fail with it, or 0 to let it run. `path` is the
// call's main path (a folder, a source file or a target name).
using FaultHook = std::function<int(Call call, std::string_view path)>;
void SetFaultHook(FaultHook hook);

// Replaces the tick counter; nullptr restores the clock.
void SetTickSource(uint32_t (*ticks)());

// --- The program's own files: the settings file and the run log -----------------------

// A local date and time, fields as people write them (month 1 to 12).
struct LocalClock {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// `t` in local time, with the offset in force at that date.
bool LocalDateTime(std::time_t t, LocalClock& clock);

// Whether `a` and `b` name the same existing folder or file, whatever the spelling
// (links, "..", a trailing "/").
bool SamePlace(const std::string& a, const std::string& b);

// 0 when `folder` is an existing folder in which this process may create entries; else
// the errno that says why not (ENOTDIR for a file, EROFS, EACCES...).
int CanCreateIn(const std::string& folder);

// The size of the regular file at `path`; EISDIR or EINVAL for anything else, so that
// reading never blocks on a FIFO nor takes a folder for text. Returns 0 or errno.
int RegularFileSize(const std::string& path, uint64_t& size);

// Up to `size` bytes of the regular file at `path` from `offset`; fewer only at its end.
// Returns 0 or the errno of the failure.
int ReadFileRange(const std::string& path, uint64_t offset, std::size_t size, std::string& out);

// Whether the existing file at `path` (links followed) was made read-only for the
// caller: no write permission for it, or, for root, no write bit at all.
bool WriteLocked(const std::string& path);

// Replaces the file at `path` with the first `keep_head` bytes of its present contents
// followed by `content`, through a temporary file in the same folder that is renamed
// over it: the file is either the old one or the new one, never half of one. When `path`
// is a symbolic link, the file it leads to is replaced and the link kept. The folder
// is created when missing; the new file keeps the old one's permission bits. Returns 0
// or the errno of the failure.
int ReplaceFileContents(const std::string& path, uint64_t keep_head, std::string_view content);

// Appends `lines` (whole lines, each with its own end) to the file at `path`, creating
// it when missing; when the file's last line has no end, a CR LF goes first. One write
// under an exclusive lock, so that two programs appending at once never mix or cut their
// lines, then a flush to the device. Returns 0 or the errno of the failure.
int AppendLines(const std::string& path, std::string_view lines);

}  // namespace platform
