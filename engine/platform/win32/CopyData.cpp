// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the bytes of a copy, by chunks a stop can cut short.
#include <vector>

#include "Native.h"
#include "Shared.h"
#include "platform/Errors.h"

namespace platform::win32 {
namespace {

// Data moves in chunks of this size at most, so that a stop ends a copy at once.
constexpr DWORD kChunk = 1u << 20;

}  // namespace

int CopyBytes(HANDLE in, HANDLE out, const std::string& name, const std::atomic<bool>* stop,
              uint64_t& copied, Hash64* hash) {
  static thread_local std::vector<char> buffer(kChunk);
  copied = 0;
  for (;;) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) return kStopped;
    if (const int e = shared::Injected(Call::CopyData, name)) return e;
    DWORD got = 0;
    if (!::ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
      return LastError();
    if (got == 0) return 0;
    if (hash != nullptr) hash->Add(buffer.data(), got);
    for (DWORD done = 0; done < got;) {
      DWORD put = 0;
      if (!::WriteFile(out, buffer.data() + done, got - done, &put, nullptr)) return LastError();
      done += put;
    }
    copied += got;
  }
}

}  // namespace platform::win32
