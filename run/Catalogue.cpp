// SPDX-License-Identifier: GPL-3.0-or-later
#include "Catalogue.h"

#include <cstring>

// Made at build time from po/en.po.
extern const unsigned char kEnglishCatalogue[];
extern const std::size_t kEnglishCatalogueSize;

namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr std::size_t kHeaderBytes = 28;

}  // namespace

Catalogue::Catalogue(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {
  if (size_ < kHeaderBytes || Word(0) != kMagic || Word(4) != 0) return;
  const uint32_t count = Word(8);
  const uint32_t keys = Word(12);
  const uint32_t translations = Word(16);
  // Both tables of (length, offset) pairs must lie within the bytes.
  const uint64_t table_bytes = uint64_t{count} * 8;
  if (keys + table_bytes > size_ || translations + table_bytes > size_) return;
  count_ = count;
  keys_ = keys;
  translations_ = translations;
}

uint32_t Catalogue::Word(std::size_t offset) const {
  uint32_t word;
  std::memcpy(&word, bytes_ + offset, sizeof word);
  return word;
}

std::string_view Catalogue::String(uint32_t table, uint32_t index) const {
  const uint64_t length = Word(table + std::size_t{index} * 8);
  const uint64_t offset = Word(table + std::size_t{index} * 8 + 4);
  // msgfmt ends every string with a zero byte it does not count.
  if (offset + length >= size_ || bytes_[offset + length] != '\0') return {};
  return {reinterpret_cast<const char*>(bytes_ + offset), static_cast<std::size_t>(length)};
}

std::string_view Catalogue::Find(const char* key) const {
  // The empty key holds the catalogue's header, which is no text of the program.
  if (*key == '\0') return {};
  uint32_t low = 0;
  uint32_t high = count_;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    const std::string_view candidate = String(keys_, middle);
    if (candidate.data() == nullptr) return {};
    const int order = std::strcmp(key, candidate.data());
    if (order == 0) return String(translations_, middle);
    if (order < 0) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return {};
}

const Catalogue& EnglishCatalogue() {
  static const Catalogue catalogue(kEnglishCatalogue, kEnglishCatalogueSize);
  return catalogue;
}
