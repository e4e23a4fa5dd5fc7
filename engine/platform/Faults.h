// SPDX-License-Identifier: GPL-3.0-or-later
// The seam through which tests make any call of this module fail on purpose.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

namespace platform {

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
  ReadBack,      // a verified copy read again from the device, before it gets its name
  ReadSource,    // a source file opened to read its metadata
  ReadOwnFile,   // the settings file or the run log
  WriteOwnFile,
};

// Returns an errno to make the call fail with it, or 0 to let it run. `path` is the
// call's main path (a folder, a source file or a target name).
using FaultHook = std::function<int(Call call, std::string_view path)>;
void SetFaultHook(FaultHook hook);

// What a file system reports of its size, in bytes, as SpaceOf (Verify.h) reads it.
struct SpaceReport {
  uint64_t total = 0;      // the whole file system; 0 where it gives no size
  uint64_t free = 0;       // free in all
  uint64_t available = 0;  // free for this user
  uint64_t unit = 0;       // a file takes a whole number of these; 0 when not said
};
// Changes what the file system holding `folder` reports before it is read: a FUSE
// driver that gives no size at all, a card with a few clusters left.
using SpaceHook = std::function<void(std::string_view folder, SpaceReport& report)>;

// Put in the place of the hook of that kind; return the one they replace.
FaultHook ExchangeHook(FaultHook hook);
SpaceHook ExchangeHook(SpaceHook hook);

// Sets a hook for as long as it lives, then puts back the one it replaced, so that a test
// that ends early, by a failed assertion or an exception, leaves no faults to the next.
template <class Hook>
class ScopedHook {
 public:
  explicit ScopedHook(Hook hook) : previous_(ExchangeHook(std::move(hook))) {}
  ~ScopedHook() { Restore(); }
  // Puts the replaced hook back now, for checks that must run without faults.
  void Restore() {
    if (restored_) return;
    ExchangeHook(std::move(previous_));
    restored_ = true;
  }
  ScopedHook(const ScopedHook&) = delete;
  ScopedHook& operator=(const ScopedHook&) = delete;

 private:
  Hook previous_;
  bool restored_ = false;
};
using ScopedFaultHook = ScopedHook<FaultHook>;
using ScopedSpaceHook = ScopedHook<SpaceHook>;

}  // namespace platform
