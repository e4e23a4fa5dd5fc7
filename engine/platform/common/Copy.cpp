// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Copy.h"

#include <algorithm>
#include <cstring>

#include "Shared.h"
#include "platform/Verify.h"
#include "platform/Walk.h"

namespace platform {
namespace {

// Opened without the fault hook's Call::ReadSource: the callers tell it Call::Compare.
int OpenBoth(const Folder& a_folder, const std::string& a, const Folder& b_folder,
             const std::string& b, ReadOnlyFile& first, ReadOnlyFile& second) {
  intptr_t handle = -1;
  if (const int e = shared::OpenReadOnly(&a_folder, a, handle)) return e;
  // Adopt owns the handle from here and closes it itself when it refuses the file, so an early
  // return leaves nothing to close.
  if (const int e = first.Adopt(handle)) return e;
  if (const int e = shared::OpenReadOnly(&b_folder, b, handle)) return e;
  return second.Adopt(handle);
}

}  // namespace

namespace shared {

int SameBytesTo(const Folder& a_folder, const std::string& a, const Folder& b_folder,
                const std::string& b, bool& same, Hash64* sum) {
  // An injected fault returns before same is written: same means something only when the result is
  // 0.
  if (const int e = shared::InjectedAt(Call::Compare, a_folder, a)) return e;
  same = false;
  ReadOnlyFile first;
  ReadOnlyFile second;
  if (const int e = OpenBoth(a_folder, a, b_folder, b, first, second)) return e;
  // A difference is an answer, not an error: 0 is returned with same still false.
  if (first.size() != second.size()) return 0;
  // Too big for a comfortable stack, the two 128 KiB buffers are kept from call to call, one pair
  // per thread so that parallel comparisons do not mix.
  static thread_local char left[1 << 17];
  static thread_local char right[1 << 17];
  for (uint64_t at = 0;;) {
    std::size_t got = 0;
    std::size_t put = 0;
    if (const int e = first.ReadAt(at, left, sizeof left, got)) return e;
    if (const int e = second.ReadAt(at, right, sizeof right, put)) return e;
    // Either file may have changed its length since: only bytes that match count.
    if (got != put || std::memcmp(left, right, got) != 0) return 0;
    // Here got equals put, so zero means that both files ended at the same offset. Two empty files
    // arrive in the first round and count as the same.
    if (got == 0) {
      same = true;
      return 0;
    }
    // Fed before the verdict is known: after a later mismatch sum holds only the leading chunks
    // that matched.
    if (sum != nullptr) sum->Add(left, got);
    // A file of 300000 bytes is read as 131072, 131072 and 37856 bytes, then 0 to confirm the end.
    at += got;
  }
}

}  // namespace shared

int SameBytes(const Folder& a_folder, const std::string& a, const Folder& b_folder,
              const std::string& b, bool& same) {
  return shared::SameBytesTo(a_folder, a, b_folder, b, same, nullptr);
}

int SampleBoth(const Folder& a_folder, const std::string& a, const Folder& b_folder,
               const std::string& b, Sample& sample) {
  // Holds no file yet, so SampleWith opens both; it is closed again on return.
  ReadOnlyFile second;
  return SampleWith(a_folder, a, b_folder, b, second, sample);
}

int SampleWith(const Folder& a_folder, const std::string& a, const Folder& b_folder,
               const std::string& b, ReadOnlyFile& second, Sample& sample) {
  if (const int e = shared::InjectedAt(Call::Compare, a_folder, a)) return e;
  sample.same_start = false;
  ReadOnlyFile first;
  // A caller may pass second already open, to hold several files against the same one: b_folder
  // and b are then ignored and only a is opened. Otherwise second is opened here and stays open
  // for the caller.
  if (second.handle() >= 0) {
    intptr_t handle = -1;
    if (const int e = shared::OpenReadOnly(&a_folder, a, handle)) return e;
    if (const int e = first.Adopt(handle)) return e;
  } else if (const int e = OpenBoth(a_folder, a, b_folder, b, first, second)) {
    return e;
  }
  sample.a = first.info();
  sample.b = second.info();
  // Both infos are filled in by now, so the caller can still see the two sizes that differ.
  if (sample.a.size != sample.b.size) return 0;
  static thread_local char left[kSampleBytes];
  static thread_local char right[kSampleBytes];
  // Asked for no more than the file holds, a read of a short file ends in one call.
  const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(sample.a.size, kSampleBytes));
  std::size_t got = 0;
  std::size_t put = 0;
  if (const int e = first.ReadAt(0, left, want, got)) return e;
  if (const int e = second.ReadAt(0, right, want, put)) return e;
  // Speaks for the first kSampleBytes only: longer files may still differ further on. Two empty
  // files give true.
  sample.same_start = got == put && std::memcmp(left, right, got) == 0;
  return 0;
}

}  // namespace platform
