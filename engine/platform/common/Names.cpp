// SPDX-License-Identifier: GPL-3.0-or-later
// Names and paths as both systems make them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>

#include "Paths.h"
#include "Shared.h"

namespace platform::shared {
namespace {

// Makes and recognises the names of hidden temporaries, sorts out names that need no check, and
// works out from a listing whether a folder ignores letter case. HiddenTempName and IsOurTempName
// must agree on head, digits and tail, or clean-up would miss the files that copies leave.
constexpr std::string_view kTempHead = ".trimagor-";
constexpr std::string_view kTempTail = ".tmp";
// HiddenTempName writes this width as 016 in its format string: change both together.
constexpr std::size_t kTempDigits = 16;

uint64_t RandomToken() {
  static std::mutex mutex;
  static std::mt19937_64 draw = [] {
    uint64_t seed = static_cast<uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    try {
      std::random_device device;
      // Each call to the device gives 32 bits, so two fill the 64-bit seed; the shift binds before
      // the exclusive or.
      seed ^= static_cast<uint64_t>(device()) << 32 ^ device();
    } catch (...) {
      // The clock and where this process was loaded still tell two runs apart.
      seed ^= reinterpret_cast<uintptr_t>(&mutex);
    }
    return std::mt19937_64(seed);
  }();
  // Drawing changes the generator's state, so threads take turns; the language already guards its
  // first construction.
  std::lock_guard<std::mutex> lock(mutex);
  return draw();
}

}  // namespace

std::string PathIn(const Folder& folder, const std::string& name) {
  return folder.path().empty() ? name : JoinPath(folder.path(), name);
}

std::string HiddenTempName() {
  // A name takes 10 + 16 + 4 = 30 characters, well within the buffer.
  char name[64];
  std::snprintf(name, sizeof name, "%.*s%016llx%.*s", static_cast<int>(kTempHead.size()),
                kTempHead.data(), static_cast<unsigned long long>(RandomToken()),
                static_cast<int>(kTempTail.size()), kTempTail.data());
  return name;
}

bool IsOurTempName(std::string_view name) {
  // Checking the length first keeps the range below valid and stops head and tail from
  // overlapping.
  if (name.size() != kTempHead.size() + kTempDigits + kTempTail.size() ||
      !name.starts_with(kTempHead) || !name.ends_with(kTempTail))
    return false;
  // Lower case only, as the format in HiddenTempName writes it.
  return std::all_of(name.begin() + kTempHead.size(), name.end() - kTempTail.size(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool PlainName(std::string_view name) {
  constexpr std::string_view kMarks = " ._-=()+,";
  // The test for empty must come before back(), which needs at least one character.
  if (name.empty() || name.size() > 200 || name.back() == '.' || name.back() == ' ') return false;
  return std::all_of(name.begin(), name.end(), [&](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kMarks.find(c) != std::string_view::npos;
  });
}

// Bytes outside ASCII pass unchanged, so UTF-8 text stays valid.
std::string SwapLetterCase(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return name;
}

int CaseAnswer(const std::vector<std::string>& names,
               const std::function<int(const std::string& name)>& found) {
  const std::vector<std::string> sorted = [&] {
    std::vector<std::string> copy = names;
    std::sort(copy.begin(), copy.end());
    return copy;
  }();
  for (const std::string& name : names) {
    const std::string other = SwapLetterCase(name);
    // IMG.jpg is looked up as img.JPG. A name without letters, such as 2024, has no other case,
    // and when both forms are listed, finding one proves nothing.
    if (other == name || std::binary_search(sorted.begin(), sorted.end(), other)) continue;
    const int answer = found(other);
    // A -1 from found settles nothing, so the next name gets its turn.
    if (answer >= 0) return answer;
  }
  return -1;
}

bool NeedsLineEnd(char last) { return last != '\n' && last != '\r'; }

}  // namespace platform::shared
