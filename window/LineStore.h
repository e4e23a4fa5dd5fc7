// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a run's progress list, a million and more, kept in a few tens of bytes
// each. A line is cut at its first and last separator: the folder between them and the
// words before them recur from line to line (every file of a month folder, every
// "SourceFile = "), so each is kept once in a table and a line holds its number; the
// name after them is often the one the line before ended with, and is then not kept
// again. What remains goes in fixed blocks that never move, so a long list never needs
// twice its size while it grows.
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
  // Texts kept once, each known by a number from 1; past `most` entries, no new ones
  // (a list of unrelated texts would cost more in the table than it saves).
  class Table {
   public:
    explicit Table(uint32_t most) : most_(most) {}
    uint32_t Number(std::string_view text);
    const std::string& Text(uint32_t number) const { return texts_[number - 1]; }
    void Clear();

   private:
    uint32_t most_;
    std::deque<std::string> texts_;  // a deque, so the map's views never move
    std::unordered_map<std::string_view, uint32_t> numbers_;
  };
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::size_t capacity = 0;
    std::size_t first_line = 0;  // the number of its first line
  };
  struct Parts {
    std::string_view head, tail;  // the bytes kept in the block
    uint32_t head_number = 0, folder_number = 0;
    bool tail_as_before = false;
  };
  char* Room(std::size_t bytes);
  const Block& BlockOf(std::size_t index) const;
  Parts Read(std::size_t index) const;
  void AppendTo(std::string& out, std::size_t index) const;

  std::vector<Block> blocks_;
  std::vector<uint32_t> starts_;  // where each line begins in its block
  Table heads_{1U << 12};
  Table folders_{1U << 16};
  std::string last_tail_;
  bool last_tail_kept_ = false;  // the last line kept its tail in its block
};
