// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utf8.h"

#include <gtest/gtest.h>

#include <utility>

// Pins down the UTF-8 decoder and the conversions between UTF-16 and WTF-8 with tables of byte
// strings. Each row is decoded in both forms, the strict one and the WTF-8 one that also takes
// lone surrogates, and what WTF-8 accepts must encode back to the same bytes. The later tests
// carry UTF-16 names through WTF-8 and back without loss, and check that malformed bytes are
// refused.
TEST(Utf8, DecodesWellFormedSequencesAndNamesEveryFault) {
  struct Case {
    const char* bytes;
    char32_t code;
    std::size_t length;
    bool valid;       // as UTF-8
    bool valid_wtf8;  // as WTF-8
  };
  const Case cases[] = {
      {"a", U'a', 1, true, true},
      {"\xC3\xA9", U'é', 2, true, true},
      {"\xE2\x82\xAC", U'€', 3, true, true},
      {"\xF0\x9F\x93\xB7", U'\U0001F4F7', 4, true, true},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true, true},
      {"\xED\xA0\x80", 0xD800, 3, false, true},  // a lone surrogate
      {"\xED\xBF\xBF", 0xDFFF, 3, false, true},
      {"\xC0\xAF", 0xC0, 1, false, false},      // overlong "/"
      {"\xE0\x9F\xBF", 0xE0, 1, false, false},  // overlong
      {"\xF0\x8F\xBF\xBF", 0xF0, 1, false, false},
      {"\xF4\x90\x80\x80", 0xF4, 1, false, false},  // past 0x10FFFF
      {"\xF5\x80\x80\x80", 0xF5, 1, false, false},
      {"\xE2\x82", 0xE2, 1, false, false},  // cut short
      {"\xE2(\xAC", 0xE2, 1, false, false},
      {"\x80", 0x80, 1, false, false},  // a continuation alone
      {"\xFF", 0xFF, 1, false, false},
  };
  for (const Case& c : cases) {
    const std::string_view bytes(c.bytes);
    const Utf8Sequence strict = DecodeUtf8(bytes);
    EXPECT_EQ(strict.valid, c.valid) << bytes;
    EXPECT_EQ(DecodeUtf8(bytes, Utf8Form::Wtf8).valid, c.valid_wtf8) << bytes;
    // Code and length are checked on the WTF-8 reading, since the strict one refuses surrogates. A
    // fault comes back as its first byte with length 1: E2 82 gives 0xE2 and 1, so a reader can
    // step over one byte and go on.
    const Utf8Sequence read = DecodeUtf8(bytes, Utf8Form::Wtf8);
    EXPECT_EQ(read.code, c.code) << bytes;
    EXPECT_EQ(read.length, c.length) << bytes;
    EXPECT_EQ(IsValidUtf8(bytes), c.valid) << bytes;
    if (c.valid_wtf8) {
      std::string again;
      AppendUtf8(again, c.code);
      EXPECT_EQ(again, bytes);
    }
  }
}

TEST(Utf8, NamesRoundTripThroughUtf16LoneSurrogatesIncluded) {
  const std::pair<std::u16string, bool> names[] = {
      {u"", true},
      {u"garçon été.jpg", true},
      {u"\U0001F4F7 camera.jpg", true},  // a pair is one code point, in four bytes
      {std::u16string(u"lone \xD83D high"), false},
      {std::u16string(u"lone \xDCF7 low"), false},
      {std::u16string(u"reversed \xDCF7\xD83D pair"), false},
      {std::u16string(u"end \xD83D"), false},
  };
  for (const auto& [name, utf8] : names) {
    const std::string wtf8 = Wtf8FromUtf16(name);
    EXPECT_EQ(IsValidUtf8(wtf8), utf8) << wtf8;
    std::u16string back;
    ASSERT_TRUE(Utf16FromWtf8(wtf8, back)) << wtf8;
    EXPECT_EQ(back, name) << wtf8;
  }
  // 0xD83D splits into 4, 6 and 6 bits, 1101 100000 111101, which gives the three bytes ED A0 BD.
  EXPECT_EQ(Wtf8FromUtf16(std::u16string(1, u'\xD83D')), "\xED\xA0\xBD");
}

TEST(Utf8, BytesThatAreNotWtf8AreRefused) {
  std::u16string out;
  for (const char* bytes : {"\xFF", "caf\xE9", "\xC0\xAF", "\xE2\x82", "ok\x80"})
    EXPECT_FALSE(Utf16FromWtf8(bytes, out)) << bytes;
}
