// SPDX-License-Identifier: GPL-3.0-or-later
// The seam through which tests make any call of this module fail on purpose.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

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

// Sets a hook for as long as it lives, then puts back the one it replaced, so that a test
// that ends early, by a failed assertion or an exception, leaves no faults to the next.
class ScopedFaultHook {
 public:
  explicit ScopedFaultHook(FaultHook hook);
  ~ScopedFaultHook();
  // Puts the replaced hook back now, for checks that must run without faults.
  void Restore();
  ScopedFaultHook(const ScopedFaultHook&) = delete;
  ScopedFaultHook& operator=(const ScopedFaultHook&) = delete;

 private:
  FaultHook previous_;
  bool restored_ = false;
};

}  // namespace platform
