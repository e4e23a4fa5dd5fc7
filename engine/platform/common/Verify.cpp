// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Verify.h"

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
  Hash64 sum;
  const int error = shared::SameBytesTo(a_folder, a, b_folder, b, same, &sum);
  if (error == 0 && same) hash = sum.Value();
  return error;
}

}  // namespace platform
