// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineStore.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
constexpr std::size_t kShortestShared = 4;
// At seven bits a byte, a 64-bit size takes at most ten bytes.
constexpr std::size_t kMostNumberBytes = 10;
constexpr std::size_t kNumbersPerLine = 4;

// Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC 0x02.
// `at` is left just past the number.
void PutNumber(char*& at, std::size_t value) {
  while (value >= 0x80) {
    *at++ = static_cast<char>(value | 0x80);
    value >>= 7;
  }
  *at++ = static_cast<char>(value);
}

std::size_t TakeNumber(const char*& at) {
  std::size_t value = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*at++);
    value |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return value;
  }
}

}  // namespace

// Returns 0 when the text is too short or the table is full; the caller must then keep the bytes
// itself. Texts entered earlier are still found in a full table.
uint32_t LineStore::Table::Number(std::string_view text) {
  if (text.size() < kShortestShared) return 0;
  if (const auto found = numbers_.find(text); found != numbers_.end()) return found->second;
  if (texts_.size() >= most_) return 0;
  texts_.emplace_back(text);
  const auto number = static_cast<uint32_t>(texts_.size());
  // The key must view the stored copy, as `text` points into the caller's line.
  numbers_.emplace(texts_.back(), number);
  return number;
}

void LineStore::Table::Clear() {
  numbers_.clear();
  texts_.clear();
}

// Reserves `bytes` in the last block, or in a new one when they don't fit, and records where the
// line starts. A line longer than kBlockBytes gets a block of its own size.
char* LineStore::Room(std::size_t bytes) {
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < bytes) {
    Block block;
    block.first_line = starts_.size();
    block.capacity = std::max(bytes, kBlockBytes);
    block.bytes = std::make_unique_for_overwrite<char[]>(block.capacity);
    blocks_.push_back(std::move(block));
  }
  Block& block = blocks_.back();
  starts_.push_back(static_cast<uint32_t>(block.size));
  block.size += bytes;
  return block.bytes.get() + block.size - bytes;
}

// Kept as: folder number, head number, head length, tail length and whether the tail is
// the line before's, then the head's and the tail's bytes when not in a table.
void LineStore::Append(std::string_view line) {
  Parts parts;
  parts.head = line;
  const std::size_t first = line.find_first_of("/\\");
  const std::size_t last = line.find_last_of("/\\");
  // Two separators are needed: "Src = C:\2024\a.jpg" gives head "Src = C:", folder "\2024\" and
  // tail "a.jpg". Otherwise, or when the folder gets no number, the whole line stays the head.
  if (first != std::string_view::npos && last > first) {
    parts.folder_number = folders_.Number(line.substr(first, last + 1 - first));
    if (parts.folder_number != 0) {
      parts.head = line.substr(0, first);
      parts.tail = line.substr(last + 1);
    }
  }
  if ((parts.head_number = heads_.Number(parts.head)) != 0) parts.head = {};
  // Only a tail kept in the block may be pointed at, so a line needs at most the one
  // before it to be put together.
  parts.tail_as_before = last_tail_kept_ && !parts.tail.empty() && parts.tail == last_tail_;
  // A third line in a row with the same tail therefore stores it again.
  last_tail_kept_ = !parts.tail_as_before;
  last_tail_.assign(parts.tail);
  if (parts.tail_as_before) parts.tail = {};

  const std::size_t room = kNumbersPerLine * kMostNumberBytes + parts.head.size() + parts.tail.size();
  char* at = Room(room);
  char* const begin = at;
  PutNumber(at, parts.folder_number);
  PutNumber(at, parts.head_number);
  PutNumber(at, parts.head.size());
  // The lowest bit carries the flag: a kept tail of 5 bytes gives 10, a repeated one gives 1.
  PutNumber(at, parts.tail.size() * 2 + (parts.tail_as_before ? 1 : 0));
  // An emptied part has no data at all: memcpy may not be handed its null pointer.
  if (!parts.head.empty()) std::memcpy(at, parts.head.data(), parts.head.size());
  at += parts.head.size();
  if (!parts.tail.empty()) std::memcpy(at, parts.tail.data(), parts.tail.size());
  at += parts.tail.size();
  // Room was asked for the longest numbers; the next line starts right after the bytes really
  // written.
  blocks_.back().size -= room - static_cast<std::size_t>(at - begin);  // what was not used
}

void LineStore::Clear() {
  blocks_.clear();
  starts_.clear();
  starts_.shrink_to_fit();
  heads_.Clear();
  folders_.Clear();
  last_tail_.clear();
  // The next line appended has no line before it to point at.
  last_tail_kept_ = false;
}

const LineStore::Block& LineStore::BlockOf(std::size_t index) const {
  const auto after = std::upper_bound(
      blocks_.begin(), blocks_.end(), index,
      [](std::size_t line, const Block& block) { return line < block.first_line; });
  return *(after - 1);
}

// The views returned point into the block, so they hold only until Clear.
LineStore::Parts LineStore::Read(std::size_t index) const {
  const char* at = BlockOf(index).bytes.get() + starts_[index];
  Parts parts;
  parts.folder_number = static_cast<uint32_t>(TakeNumber(at));
  parts.head_number = static_cast<uint32_t>(TakeNumber(at));
  const std::size_t head = TakeNumber(at);
  const std::size_t tail = TakeNumber(at);
  parts.tail_as_before = (tail & 1) != 0;
  parts.head = std::string_view(at, head);
  parts.tail = std::string_view(at + head, tail / 2);
  return parts;
}

void LineStore::AppendTo(std::string& out, std::size_t index) const {
  const Parts parts = Read(index);
  out += parts.head_number != 0 ? std::string_view(heads_.Text(parts.head_number)) : parts.head;
  if (parts.folder_number != 0) out += folders_.Text(parts.folder_number);
  // One step back is enough, since Append sets the flag only when the line before kept its own
  // tail.
  out += parts.tail_as_before ? Read(index - 1).tail : parts.tail;
}

std::string LineStore::Line(std::size_t index) const {
  std::string line;
  AppendTo(line, index);
  return line;
}

std::string LineStore::Lines(std::size_t first, std::size_t last) const {
  std::string text;
  for (std::size_t i = first; i <= last; ++i) {
    if (i != first) text += '\n';
    AppendTo(text, i);
  }
  return text;
}
