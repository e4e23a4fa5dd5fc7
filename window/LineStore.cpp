// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineStore.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// Past this many distinct folders the lines do not share them (a list of unrelated
// paths); the table would cost more than it saves.
constexpr uint32_t kMostFolders = 1U << 16;
constexpr uint32_t kNoFolder = 0;  // folder numbers start at 1
constexpr std::size_t kShortestShared = 8;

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

constexpr std::size_t kMostNumberBytes = 10;

}  // namespace

uint32_t LineStore::FolderNumber(std::string_view folder) {
  if (folder.size() < kShortestShared) return kNoFolder;
  if (const auto found = folder_numbers_.find(folder); found != folder_numbers_.end())
    return found->second;
  if (folders_.size() >= kMostFolders) return kNoFolder;
  folders_.emplace_back(folder);
  const auto number = static_cast<uint32_t>(folders_.size());
  folder_numbers_.emplace(folders_.back(), number);
  return number;
}

char* LineStore::Room(std::size_t bytes) {
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < bytes) {
    Block block;
    block.capacity = std::max(bytes, kBlockBytes);
    block.bytes = std::make_unique_for_overwrite<char[]>(block.capacity);
    blocks_.push_back(std::move(block));
  }
  Block& block = blocks_.back();
  starts_.push_back((static_cast<uint64_t>(blocks_.size() - 1) << 32) | block.size);
  block.size += bytes;
  return block.bytes.get() + block.size - bytes;
}

// Kept as: folder number, length of the part before the folder, length of the part
// after it, then both parts.
void LineStore::Append(std::string_view line) {
  const std::size_t first = line.find_first_of("/\\");
  const std::size_t last = line.find_last_of("/\\");
  uint32_t folder = kNoFolder;
  std::string_view head = line;
  std::string_view tail;
  if (first != std::string_view::npos && last > first) {
    folder = FolderNumber(line.substr(first, last + 1 - first));
    if (folder != kNoFolder) {
      head = line.substr(0, first);
      tail = line.substr(last + 1);
    }
  }
  char* at = Room(3 * kMostNumberBytes + head.size() + tail.size());
  char* const begin = at;
  PutNumber(at, folder);
  PutNumber(at, head.size());
  PutNumber(at, tail.size());
  std::memcpy(at, head.data(), head.size());
  std::memcpy(at + head.size(), tail.data(), tail.size());
  // Give back what the numbers did not take.
  blocks_.back().size -= 3 * kMostNumberBytes - static_cast<std::size_t>(at - begin);
}

void LineStore::Clear() {
  blocks_.clear();
  starts_.clear();
  starts_.shrink_to_fit();
  folder_numbers_.clear();
  folders_.clear();
}

void LineStore::AppendTo(std::string& out, std::size_t index) const {
  const uint64_t start = starts_[index];
  const char* at = blocks_[start >> 32].bytes.get() + (start & 0xFFFFFFFFU);
  const std::size_t folder = TakeNumber(at);
  const std::size_t head = TakeNumber(at);
  const std::size_t tail = TakeNumber(at);
  out.append(at, head);
  if (folder != kNoFolder) out += folders_[folder - 1];
  out.append(at + head, tail);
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
