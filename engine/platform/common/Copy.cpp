// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Copy.h"

#include <cstring>

#include "Shared.h"
#include "platform/Walk.h"

namespace platform {

int SameBytes(const Folder& a_folder, const std::string& a, const Folder& b_folder,
              const std::string& b, bool& same) {
  if (const int e = shared::InjectedAt(Call::Compare, a_folder, a)) return e;
  same = false;
  ReadOnlyFile first;
  ReadOnlyFile second;
  intptr_t handle = -1;
  if (const int e = shared::OpenReadOnly(&a_folder, a, handle)) return e;
  if (const int e = first.Adopt(handle)) return e;
  if (const int e = shared::OpenReadOnly(&b_folder, b, handle)) return e;
  if (const int e = second.Adopt(handle)) return e;
  if (first.size() != second.size()) return 0;
  static thread_local char left[1 << 16];
  static thread_local char right[1 << 16];
  for (uint64_t at = 0;;) {
    std::size_t got = 0;
    std::size_t put = 0;
    if (const int e = first.ReadAt(at, left, sizeof left, got)) return e;
    if (const int e = second.ReadAt(at, right, sizeof right, put)) return e;
    // Either file may have changed its length since: only bytes that match count.
    if (got != put || std::memcmp(left, right, got) != 0) return 0;
    if (got == 0) {
      same = true;
      return 0;
    }
    at += got;
  }
}

}  // namespace platform
