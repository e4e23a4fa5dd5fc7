// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a run's progress list, a million and more, kept in a few tens of bytes
// each. Most lines name a file in a month folder of the destination, so the folder part
// of a line (from its first separator to its last) is kept once in a table and a line
// holds only its number; the rest of the bytes go in fixed blocks that never move, so a
// long list never needs twice its size while it grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class LineStore final {
 public:
  LineStore() = default;
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;

  void Append(std::string_view line);
  void Clear();
  std::size_t Count() const { return starts_.size(); }
  // Line `index` (< Count()) put together again, exactly as appended.
  std::string Line(std::size_t index) const;
  // Lines `first` to `last` included, "\n" between them.
  std::string Lines(std::size_t first, std::size_t last) const;

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::size_t capacity = 0;
  };
  uint32_t FolderNumber(std::string_view folder);
  char* Room(std::size_t bytes);
  void AppendTo(std::string& out, std::size_t index) const;

  std::vector<Block> blocks_;
  std::vector<uint64_t> starts_;  // block number in the high half, offset in the low
  std::deque<std::string> folders_;  // a deque, so the map's views never move
  std::unordered_map<std::string_view, uint32_t> folder_numbers_;
};
