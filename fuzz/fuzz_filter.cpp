// SPDX-License-Identifier: GPL-3.0-or-later
// First line: the filter text; every further line: a file name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Filter.h"
#include "Utf8.h"
#include "Util.h"

// Parses arbitrary text as a filter, then tries names against it, aborting when a rule is broken.
// Entries must be trimmed, non-empty and free of commas, an accept-all filter must take each name,
// and extensions stay within 10 characters. The extension list is checked last, after the names
// have been matched.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t end = text.find('\n');
  FilterState filter;
  ParseFilter(text.substr(0, end), filter);
  for (const std::string& entry : filter.Entries) {
    if (entry.empty() || entry != TrimBlanks(entry) || entry.find(',') != std::string::npos)
      std::abort();
  }
  // Without a line feed the whole input was the filter, and no names are left to try.
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  while (!text.empty()) {
    const std::size_t next = text.find('\n');
    const std::string_view name = text.substr(0, next);
    const bool taken = AcceptExtension(name, filter, nullptr);
    if (filter.AcceptAll && !taken) std::abort();
    if (CharCount(ExtensionOf(name)) > 10) std::abort();
    text = next == std::string_view::npos ? std::string_view() : text.substr(next + 1);
  }
  const auto& list = filter.Extensions();
  for (std::size_t i = 1; i < list.size(); ++i) {
    // Comparing neighbours is enough to prove order and uniqueness: "jpg" followed by "JPG" folds
    // to equal texts and aborts.
    if (FoldCase(list[i]) < FoldCase(list[i - 1]) || FoldCase(list[i]) == FoldCase(list[i - 1]))
      std::abort();  // sorted without regard to case, each once
  }
  return 0;
}
