// SPDX-License-Identifier: GPL-3.0-or-later
#include "SortedIndex.h"

#include <algorithm>
#include <functional>

namespace {

// Keeps a hash of each name beside the position of its month. Seal sorts the entries by hash, and
// the binary search in MonthsHolding needs that order, so Add comes before Seal.
uint64_t HashOf(std::string_view name) { return std::hash<std::string_view>()(name); }

}  // namespace

void SortedIndex::Add(const std::string& month, std::string_view name) {
  // Only the last month is compared, so a month's files must come one after another for it to be
  // listed once.
  if (months_.empty() || months_.back() != month) months_.push_back(month);
  files_.push_back({HashOf(name), static_cast<uint32_t>(months_.size() - 1)});
}

void SortedIndex::Seal() { std::sort(files_.begin(), files_.end()); }

std::vector<const std::string*> SortedIndex::MonthsHolding(std::string_view name) const {
  std::vector<const std::string*> found;
  const File key{HashOf(name), 0};
  for (auto it = std::lower_bound(files_.begin(), files_.end(), key);
       it != files_.end() && it->name_hash == key.name_hash; ++it)
    found.push_back(&months_[it->month]);
  return found;
}

std::size_t SortedIndex::Bytes() const {
  std::size_t bytes = files_.capacity() * sizeof(File) + months_.capacity() * sizeof(std::string);
  for (const std::string& month : months_) bytes += month.capacity();
  return bytes;
}
