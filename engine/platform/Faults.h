// SPDX-License-Identifier: GPL-3.0-or-later
// What the calls of this module take from their surroundings: the clock, the seam
// through which tests make any call fail on purpose, what file systems report of their
// size, the tables of mount points. The system's own, unless a thread runs with an
// environment of its own: a run carries the environment of the thread that starts it to
// every thread it works on, so that a test gives its run its own without a global.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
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

// A 32-bit millisecond counter in place of the system's.
using TickSource = uint32_t (*)();

// Where the mount points the system means to mount are listed: a file in fstab's form,
// a folder of systemd mount units, a file in the form of /proc/self/mounts. An empty
// text is the system's own.
struct MountTables {
  std::string fstab;
  std::string units;
  std::string mounted;
};

// The environment of the calls; empty members are the system's.
struct Env {
  TickSource ticks = nullptr;
  FaultHook faults;
  SpaceHook space;
  MountTables mounts;
};

// The environment installed on this thread; nullptr runs with the system's.
const std::shared_ptr<Env>& InstalledEnv();
// The environment of this thread's calls: the installed one, else the system's.
const Env& CurrentEnv();

// Installs `env` on this thread for as long as it lives, then puts back the one it
// replaced: what each thread a run works on does with the run's environment.
class ScopedEnv {
 public:
  explicit ScopedEnv(std::shared_ptr<Env> env);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::shared_ptr<Env> previous_;
};

// Sets one member of this thread's environment for as long as it lives, then puts back
// what it replaced, so that a test that ends early, by a failed assertion or an
// exception, leaves nothing to the next. Where the thread has no environment of its own,
// one is made and installed for that time. The threads of a run started meanwhile share
// the environment, and see each change.
template <class Member>
class ScopedHook {
 public:
  explicit ScopedHook(Member value) {
    if (!InstalledEnv()) {
      own_ = std::make_shared<Env>();
      scope_.emplace(own_);
    }
    env_ = InstalledEnv();
    previous_ = std::exchange(Slot(), std::move(value));
  }
  ~ScopedHook() { Restore(); }
  // Puts `value` in the place for the rest of the scope.
  void Set(Member value) {
    Slot() = std::move(value);
    restored_ = false;
  }
  // Puts the replaced one back now, for checks that must run without it.
  void Restore() {
    if (restored_) return;
    Slot() = previous_;
    restored_ = true;
  }
  ScopedHook(const ScopedHook&) = delete;
  ScopedHook& operator=(const ScopedHook&) = delete;

 private:
  Member& Slot() {
    if constexpr (std::is_same_v<Member, FaultHook>) {
      return env_->faults;
    } else if constexpr (std::is_same_v<Member, SpaceHook>) {
      return env_->space;
    } else if constexpr (std::is_same_v<Member, TickSource>) {
      return env_->ticks;
    } else {
      return env_->mounts;
    }
  }

  std::shared_ptr<Env> own_;         // made here, when the thread had none
  std::optional<ScopedEnv> scope_;   // installs it
  std::shared_ptr<Env> env_;
  Member previous_{};
  bool restored_ = false;
};
using ScopedFaultHook = ScopedHook<FaultHook>;
using ScopedSpaceHook = ScopedHook<SpaceHook>;
using ScopedTickSource = ScopedHook<TickSource>;
using ScopedMountTables = ScopedHook<MountTables>;

}  // namespace platform
