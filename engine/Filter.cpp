// SPDX-License-Identifier: GPL-3.0-or-later
#include "Filter.h"

#include <algorithm>

#include "Utf8.h"
#include "Util.h"

void FilterState::ClearExtensions() {
  extensions_.clear();
  folded_extensions_.clear();
}

bool FilterState::AddExtension(const std::string& extension, ExtensionListener* listener) {
  std::string folded = FoldCase(extension);
  if (!folded_extensions_.insert(folded).second) return false;
  // Insert after every item that sorts before or equal, so that equal keys keep their
  // order of arrival.
  const auto at = std::upper_bound(
      extensions_.begin(), extensions_.end(), folded,
      [](const std::string& key, const std::string& item) { return key < FoldCase(item); });
  const auto index = static_cast<std::size_t>(at - extensions_.begin());
  extensions_.insert(at, extension);
  if (listener != nullptr) listener->ExtensionAdded(extension, index);
  return true;
}

bool FilterState::HasEntry(const std::string& extension) const {
  return folded_entries_.count(FoldCase(extension)) != 0;
}

void ParseFilter(std::string_view text, FilterState& filter) {
  const std::string_view trimmed = TrimBlanks(text);
  filter.AcceptAll = trimmed.empty() || trimmed == kEveryFile;
  filter.Entries.clear();
  filter.folded_entries_.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view piece = TrimBlanks(text.substr(start, comma - start));
    if (!piece.empty()) {
      filter.Entries.emplace_back(piece);
      filter.folded_entries_.insert(FoldCase(piece));
    }
    start = comma + 1;
  }
}

std::string ExtensionOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string_view extension = name.substr(dot + 1);
  extension = extension.substr(0, CharPrefixBytes(extension, 10));
  return AsciiLowered(extension);
}

bool WouldAccept(std::string_view name, const FilterState& filter) {
  return filter.AcceptAll || filter.HasEntry(ExtensionOf(name));
}

bool AcceptExtension(std::string_view name, FilterState& filter, ExtensionListener* listener) {
  const std::string extension = ExtensionOf(name);
  if (filter.AcceptAll) {
    filter.AddExtension(extension, listener);
    return true;
  }
  if (filter.HasEntry(extension)) return true;
  filter.AddExtension(extension, listener);
  return false;
}
