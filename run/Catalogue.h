// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A compiled catalogue in the GNU MO format, as msgfmt writes it: the texts in order of
// their keys, read where they lie (the bytes are built into the program).
class Catalogue {
 public:
  // An empty catalogue when `bytes` are not a well-formed one: every text stays French.
  Catalogue(const unsigned char* bytes, std::size_t size);

  // The translation of `key`, empty when there is none. A text with two forms gives
  // both, one after the other, separated by a zero byte. The view's text is followed by
  // a zero byte, so its data() is a C string.
  std::string_view Find(const char* key) const;

 private:
  uint32_t Word(std::size_t offset) const;
  // The `index`th string of the table at `table`, or nullptr when it leaves the bytes.
  std::string_view String(uint32_t table, uint32_t index) const;

  const unsigned char* bytes_;
  std::size_t size_;
  uint32_t count_ = 0;
  uint32_t keys_ = 0;
  uint32_t translations_ = 0;
};

// The English catalogue built from po/en.po.
const Catalogue& EnglishCatalogue();
