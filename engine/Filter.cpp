// SPDX-License-Identifier: GPL-3.0-or-later
#include "Filter.h"

#include <algorithm>

#include "Utf8.h"
#include "Util.h"

// Turns filter text into case-folded entries, tests file names against them, and gathers a sorted
// list of the extensions met. FilterFromTyped rewrites loosely typed text into the comma-separated
// form that ParseFilter reads; AcceptExtension then decides on a name and may list its extension.
// Entries and list are separate: clearing the list leaves the filter in force, and parsing a new
// filter leaves the list alone. The list and its folded set must change together, as the set alone
// decides whether an extension is new.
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
  // Told after the insert, so `index` is already the item's place: adding "mp4" to "jpg", "png"
  // reports 1.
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
  // A text of "," alone gives two empty pieces, both dropped: AcceptAll is then false with no
  // entries, so no file is accepted.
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

namespace {

constexpr std::size_t kExtensionChars = 10;

bool SeparatesEntries(char c) {
  // Without the cast, bytes of non-ASCII characters would be negative where char is signed, and
  // would split an entry.
  return c == ',' || c == ';' || static_cast<unsigned char>(c) <= ' ';
}

// The extension an entry names, or empty when it can name none.
std::string_view AsExtension(std::string_view entry) {
  if (entry.substr(0, 2) == "*.") {
    entry.remove_prefix(2);
  } else if (entry.substr(0, 1) == ".") {
    entry.remove_prefix(1);
  }
  // "tar.gz" is refused because ExtensionOf yields only "gz" for such a file.
  if (entry.empty() || entry.find_first_of("*?./\\:") != std::string_view::npos ||
      CharCount(entry) > kExtensionChars)
    return {};
  return entry;
}

}  // namespace

bool FilterFromTyped(std::string_view typed, std::string& filter_text, std::string& refused) {
  const std::string_view trimmed = TrimBlanks(typed);
  if (trimmed.empty() || trimmed == kEveryFile || trimmed == "*") {
    filter_text = kEveryFile;
    return true;
  }
  // `typed` must not view `filter_text`, which is emptied before `typed` is read. After a refusal
  // it still holds the entries before the refused one.
  filter_text.clear();
  for (std::size_t start = 0; start < typed.size();) {
    std::size_t end = start;
    while (end < typed.size() && !SeparatesEntries(typed[end])) ++end;
    if (const std::string_view entry = typed.substr(start, end - start); !entry.empty()) {
      const std::string_view extension = AsExtension(entry);
      if (extension.empty()) {
        refused = entry;
        return false;
      }
      if (!filter_text.empty()) filter_text += ", ";
      filter_text += extension;
    }
    start = end + 1;
  }
  if (!filter_text.empty()) return true;
  refused = trimmed;
  return false;
}

std::string ExtensionOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string_view extension = name.substr(dot + 1);
  extension = extension.substr(0, CharPrefixBytes(extension, kExtensionChars));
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
  // A name without an extension matches no entry, since ParseFilter drops empty pieces.
  if (filter.HasEntry(extension)) return true;
  filter.AddExtension(extension, listener);
  return false;
}
