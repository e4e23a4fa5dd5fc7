// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the files that the month folders of a destination already hold, gathered
// by the census before a run: what lets a run see that a photo was sorted into another
// month by an earlier run (another date rule, another suffix, a phone restored with new
// file times) without walking the destination again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SortedIndex {
 public:
  // Notes that the month folder `month` holds a file called `name`.
  void Add(const std::string& month, std::string_view name);
  // Makes the index ready for lookups; call once every name is added.
  void Seal();

  // The month folders whose files include one called `name`; a few others may come
  // along (names are kept as hashes), so the caller looks before it trusts one.
  std::vector<const std::string*> MonthsHolding(std::string_view name) const;

  std::size_t size() const { return files_.size(); }
  // Bytes held, for a run over a large destination: 16 per file plus the month names.
  std::size_t Bytes() const;

 private:
  struct File {
    uint64_t name_hash;
    uint32_t month;
    bool operator<(const File& other) const { return name_hash < other.name_hash; }
  };
  std::vector<std::string> months_;
  std::vector<File> files_;
};
