// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Verify.h"

#include <cstring>

// Debian's header compiled in whole: no library to carry to Windows, and the hash of
// small pieces is inlined where the copy loops call it.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include "Shared.h"
#include "platform/Walk.h"

namespace platform {

struct Hash64::State {
  XXH3_state_t xxh;
};

Hash64::Hash64() : state_(std::make_unique<State>()) { XXH3_64bits_reset(&state_->xxh); }
Hash64::~Hash64() = default;

void Hash64::Add(const void* data, std::size_t size) {
  XXH3_64bits_update(&state_->xxh, data, size);
}

uint64_t Hash64::Value() const { return XXH3_64bits_digest(&state_->xxh); }

std::string HashText(uint64_t hash) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = kDigits[hash & 15];
  return text;
}

int SameBytesHashed(const Folder& a_folder, const std::string& a, const Folder& b_folder,
                    const std::string& b, bool& same, uint64_t& hash) {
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
  static thread_local char left[1 << 17];
  static thread_local char right[1 << 17];
  Hash64 sum;
  for (uint64_t at = 0;;) {
    std::size_t got = 0;
    std::size_t put = 0;
    if (const int e = first.ReadAt(at, left, sizeof left, got)) return e;
    if (const int e = second.ReadAt(at, right, sizeof right, put)) return e;
    if (got != put || std::memcmp(left, right, got) != 0) return 0;
    if (got == 0) break;
    sum.Add(left, got);
    at += got;
  }
  same = true;
  hash = sum.Value();
  return 0;
}

}  // namespace platform
