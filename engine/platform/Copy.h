// SPDX-License-Identifier: GPL-3.0-or-later
// Copies that never replace a file, and what a run needs to tell two files apart.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/Folders.h"
#include "platform/Walk.h"

namespace platform {

enum class CopyResult : uint8_t { Copied, TargetExists, Failed, Cancelled };

// Copies the file `source` of `source_folder` as `name` into `folder`: contents (holes
// included), permission bits and last-write time are in place before the name appears,
// and a failure leaves nothing behind. An existing name is never replaced, whether
// another copy of this process or another process made it, nor one that the file system
// takes for the same name (letter case on FAT and exFAT). On Failed, `error` holds the
// reason. Once `stop` is set, a copy ends within one chunk of data as Cancelled, leaving
// nothing behind either. With `bytes`, says how long the copied file is.
// With `verified`, the copy is checked before it gets its name: the source's bytes are
// hashed as they pass through the program, the copy is flushed, its cached pages dropped,
// and it is read back from the device and hashed again; a difference fails the copy with
// kCopyDiffers and leaves nothing behind. On Copied, `verified` holds the hash.
CopyResult CopyNew(const Folder& source_folder, const std::string& source, const Folder& folder,
                   const std::string& name, int& error, const std::atomic<bool>* stop = nullptr,
                   uint64_t* bytes = nullptr, uint64_t* verified = nullptr);

// Removes from `folder` the hidden temporaries of copies that were killed halfway: only
// files named as this module names them, and only those whose writer provably ended (it
// holds its temporary locked for as long as it lives). Does nothing on file systems
// where copies never need a named temporary.
void ClearStaleTemps(const Folder& folder);

// Reads once what copies need to know of the process (its file mode mask). Called before
// the copy threads start, so that none of them has to.
void PrepareCopies();

// Whether the files `a` in `a_folder` and `b` in `b_folder` hold the same bytes, read
// side by side and stopped at the first difference. Returns 0 or the errno of the failure.
int SameBytes(const Folder& a_folder, const std::string& a, const Folder& b_folder,
              const std::string& b, bool& same);

// The quick look at two files that may be one photo: their sizes and last-write times,
// and whether the first `kSampleBytes` of each (where a photo keeps its capture time, its
// counter and its camera's serial, and a video its first frame) are the same, read only
// when the sizes agree. One open, one status and one read of each file.
inline constexpr std::size_t kSampleBytes = 64 << 10;
struct Sample {
  FileInfo a;
  FileInfo b;
  bool same_start = false;
};
int SampleBoth(const Folder& a_folder, const std::string& a, const Folder& b_folder,
               const std::string& b, Sample& sample);
// The same with `b` already open in `second` where it is (see ProbeOpen); else opened here.
int SampleWith(const Folder& a_folder, const std::string& a, const Folder& b_folder,
               const std::string& b, ReadOnlyFile& second, Sample& sample);

}  // namespace platform
