// SPDX-License-Identifier: GPL-3.0-or-later
// The extension filter: which files a run takes, and the list of extensions it met.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Told when the extension list gains an item, so that a view can mirror it.
class ExtensionListener {
 public:
  virtual ~ExtensionListener() = default;
  virtual void ExtensionAdded(const std::string& extension, std::size_t index) = 0;
};

struct FilterState {
  bool AcceptAll = true;
  std::vector<std::string> Entries;  // as typed, in order, duplicates kept

  // Sorted without regard to case, each extension once.
  const std::vector<std::string>& Extensions() const { return extensions_; }
  void ClearExtensions();

  // Adds `extension` unless present; returns true when it was added.
  bool AddExtension(const std::string& extension, ExtensionListener* listener);
  bool HasEntry(const std::string& extension) const;

 private:
  friend void ParseFilter(std::string_view text, FilterState& filter);
  std::unordered_set<std::string> folded_entries_;
  std::unordered_set<std::string> folded_extensions_;
  std::vector<std::string> extensions_;
};

// The filter text that takes every file; the filter field shows it on a first start.
inline constexpr char kEveryFile[] = "*.*";

// Reads a comma-separated filter text such as "jpg, jpeg, mp4"; blank or kEveryFile
// means every file.
void ParseFilter(std::string_view text, FilterState& filter);

// A filter as people type it on a command line, in the form the filter field holds:
// "*.jpg" and ".jpg" mean "jpg"; ";" and blanks separate entries as "," does, so
// "jpg;mp4" and "jpg mp4" give "jpg, mp4". Blank, kEveryFile and "*" keep every file
// (kEveryFile). An entry that no extension can equal (a star, a dot or a path separator
// left in it, more than the 10 characters an extension is compared by), or a text with
// no entry at all, would copy nothing: false, with that entry (or the text) in `refused`.
bool FilterFromTyped(std::string_view typed, std::string& filter_text, std::string& refused);

// The extension of a file name as the filter compares it: after the last ".", at most
// 10 characters, A-Z lowered.
std::string ExtensionOf(std::string_view name);

// Whether the file `name` would be taken, without listing anything.
bool WouldAccept(std::string_view name, const FilterState& filter);

// Whether the file `name` is taken; lists its extension when the list is to show it.
bool AcceptExtension(std::string_view name, FilterState& filter, ExtensionListener* listener);
