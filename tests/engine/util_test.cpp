// SPDX-License-Identifier: GPL-3.0-or-later
#include "Util.h"
#include "RunTexts.h"
#include "Utf8.h"

#include <gtest/gtest.h>

// Checks the small text helpers against literal results: separators, padding, durations, counts,
// case and line splitting. Much of it fixes where bytes and characters differ: é counts as one
// character though it takes two bytes, and a byte that is not UTF-8 counts as one. Each test calls
// its helpers directly, with no shared setup.
TEST(WithBackslash, AddsOneSeparatorOnlyWhenMissing) {
  EXPECT_EQ(WithBackslash("/"), "/");
  EXPECT_EQ(WithBackslash("/a/"), "/a/");
#ifdef _WIN32
  EXPECT_EQ(WithBackslash("E:\\a"), "E:\\a\\");
  EXPECT_EQ(WithBackslash("E:\\"), "E:\\");
  EXPECT_EQ(WithBackslash("E:/a"), "E:/a\\");
#else
  EXPECT_EQ(WithBackslash("/a"), "/a/");
#endif
}

TEST(PadRight, WidensToWidthPlusOneCharacters) {
  struct Case {
    std::string text;
    int32_t width;
    std::size_t expected_chars;
  };
  const Case cases[] = {
      {std::string(33, 'x'), 100, 101},
      {std::string(100, 'x'), 100, 101},
      {std::string(120, 'x'), 100, 120},  // longer texts are left alone
      {"", 0, 1},
      {" Copier les images du répertoire ", 100, 101},  // é is one character
  };
  // 33 characters at width 100 gain 68 spaces to make 101. The text must stay in front unchanged,
  // with nothing but spaces after it.
  for (const Case& c : cases) {
    const std::string padded = PadRight(c.text, c.width);
    EXPECT_EQ(CharCount(padded), c.expected_chars) << c.text;
    EXPECT_EQ(padded.substr(0, c.text.size()), c.text);
    EXPECT_EQ(padded.find_first_not_of(' ', c.text.size()), std::string::npos);
  }
}

TEST(ElapsedText, FollowsTheThreeFormats) {
  // Milliseconds are dropped from one minute on, so 60500 still reads as 0 seconds. The last row
  // is the largest uint32_t: 71582 whole minutes leave 47295 ms.
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "0ms"},           {999, "999ms"},         {1000, " 1s 0ms"},
      {7042, " 7s 42ms"},   {12040, "12s 40ms"},    {59999, "59s 999ms"},
      {60000, "1mn  0s"},   {60500, "1mn  0s"},     {61000, "1mn  1s"},
      {185000, "3mn  5s"},  {195000, "3mn 15s"},    {75 * 60000, "75mn  0s"},
      {4294967295u, "71582mn 47s"},
  };
  for (const auto& [ms, text] : cases) EXPECT_EQ(ElapsedText(ms), text) << ms;
}

TEST(CensusText, NamesFilesThenFolders) {
  EXPECT_EQ(CensusText(0, 0), "0 fichiers dans 0 dossiers");
  EXPECT_EQ(CensusText(12, 3), "12 fichiers dans 3 dossiers");
}

TEST(CharCount, CountsCharactersAndStrayBytesOnce) {
  EXPECT_EQ(CharCount("abc"), 3u);
  EXPECT_EQ(CharCount("été"), 3u);
  EXPECT_EQ(CharCount("\xff\xfe" "a"), 3u);      // not UTF-8: one per byte
  EXPECT_EQ(CharCount("\xc3"), 1u);              // cut sequence
  EXPECT_EQ(CharPrefixBytes("étés", 2), 3u);
}

TEST(ShowablePath, NeverLetsANameSplitALine) {
  EXPECT_EQ(ShowablePath("/a/b c.jpg"), "/a/b c.jpg");
  EXPECT_EQ(ShowablePath("/a/x\ny\r\tz\x01\x7f"), "/a/x\\ny\\r\\tz\\x01\\x7F");
  EXPECT_EQ(ShowablePath("/été/\xff.jpg"), "/été/\xff.jpg");  // bytes kept for display
}

TEST(FoldCase, FoldsAsciiAndLatin1Capitals) {
  EXPECT_EQ(FoldCase("JPeG"), "jpeg");
  // The sign × (U+00D7) lies among the Latin-1 capitals but is no letter: adding 0x20 to it as to
  // them would give ÷.
  EXPECT_EQ(FoldCase("ÉTÉ×"), "été×");
}

TEST(TextHelpers, LowerCompareAndSplitAsTheFilesExpect) {
  EXPECT_EQ(AsciiLowered("JPG.Été"), "jpg.Été");  // only A-Z
  EXPECT_TRUE(EqualsNoCase("Edit3.TEXT", "edit3.text"));
  EXPECT_FALSE(EqualsNoCase("Edit3.text", "Edit3.tex"));
  EXPECT_FALSE(EqualsNoCase("É", "é"));
  // A final line end opens no further line, so a lone LF is one empty line and an empty text is
  // none.
  const std::pair<const char*, std::vector<std::string_view>> splits[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"\n", {""}},
  };
  for (const auto& [text, lines] : splits) EXPECT_EQ(SplitLines(text), lines) << text;
  EXPECT_EQ(FirstLineEnd("a\r\nb\n"), "\r\n");
  EXPECT_EQ(FirstLineEnd("a\rb\r\n"), "\r");
  EXPECT_EQ(FirstLineEnd("a"), "");
}
