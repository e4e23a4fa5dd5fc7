// SPDX-License-Identifier: GPL-3.0-or-later
// The path rules of both systems, checked on each: the Windows rules run on Linux too.
#include "Paths.h"

#include <gtest/gtest.h>

namespace {

// Feeds literal strings to the path functions with the style passed in, so no file system is
// touched and both rule sets run on either system. One shared table drives the root, absolute and
// parent checks, then the wide-character form of RootLength. The later tests climb from parent to
// parent, join names, rewrite separators and refuse characters.
constexpr PathStyle P = PathStyle::Posix;
constexpr PathStyle W = PathStyle::Windows;

struct PathCase {
  PathStyle style;
  const char* path;
  // Counts the root's characters, with the separator that closes it when one is written: 14 for
  // \\server\share, 15 once a backslash follows. 0 means the path is not absolute, and the first
  // test derives IsAbsolute from that.
  std::size_t root;    // RootLength
  // Judged by the text alone: in E:\photos\.\..\.. the first .. cancels photos and the second
  // stays at E:\, so the path is a root.
  bool lexical_root;   // IsLexicalRoot
  // Cut from the text without resolving dots or doubled separators: /tmp/.. gives /tmp, and /a//b
  // gives /a/.
  const char* parent;  // ParentOf
};

const PathCase kCases[] = {
    {P, "/", 1, true, "/"},
    {P, "//", 1, true, "/"},
    {P, "/.", 1, true, "/"},
    {P, "/tmp/..", 1, true, "/tmp"},
    {P, "/..", 1, true, "/"},
    {P, "/a", 1, false, "/"},
    {P, "/a/b/", 1, false, "/a"},
    {P, "/a//b", 1, false, "/a/"},
    {P, "a/b", 0, false, "a"},
    {P, "photo.jpg", 0, false, ""},
    {P, "", 0, false, ""},
    {P, "E:\\photos", 0, false, ""},  // a name like any other on Linux
    {P, "\\\\server\\share", 0, false, ""},
    {W, "E:\\", 3, true, "E:\\"},
    {W, "E:/", 3, true, "E:/"},
    {W, "e:\\photos\\..", 3, true, "e:\\photos"},
    {W, "E:\\photos\\.\\..\\..", 3, true, "E:\\photos\\.\\.."},
    {W, "E:\\photos", 3, false, "E:\\"},
    {W, "E:/photos/2026/", 3, false, "E:/photos"},
    {W, "E:\\photos/2026", 3, false, "E:\\photos"},
    {W, "E:", 0, false, ""},
    {W, "E:photos", 0, false, ""},  // relative to drive E's current folder
    {W, "\\photos", 0, false, "\\"},
    {W, "photos\\2026", 0, false, "photos"},
    {W, "/", 0, false, "/"},
    {W, "\\\\server\\share", 14, true, "\\\\server\\share"},
    {W, "\\\\server\\share\\", 15, true, "\\\\server\\share\\"},
    {W, "//server/share/photos", 15, false, "//server/share/"},
    {W, "\\\\server\\share\\photos\\..", 15, true, "\\\\server\\share\\photos"},
    {W, "\\\\server", 0, false, "\\"},
    {W, "\\\\\\share", 0, false, "\\\\"},
    {W, "\\\\?\\E:\\photos", 7, false, "\\\\?\\E:\\"},
    {W, "\\\\?\\UNC\\server\\share\\photos", 21, false, "\\\\?\\UNC\\server\\share\\"},
    {W, "\\\\.\\E:\\", 7, true, "\\\\.\\E:\\"},
};

// The style belongs in the message because some paths, / and E:\photos among them, stand in the
// table under both styles.
std::string Name(const PathCase& c) {
  return std::string(c.style == W ? "windows " : "posix ") + c.path;
}

}  // namespace

TEST(Paths, RootAbsoluteAndParentFollowEachStyle) {
  for (const PathCase& c : kCases) {
    EXPECT_EQ(RootLength(c.path, c.style), c.root) << Name(c);
    EXPECT_EQ(IsAbsolute(c.path, c.style), c.root != 0) << Name(c);
    EXPECT_EQ(IsLexicalRoot(c.path, c.style), c.lexical_root) << Name(c);
    EXPECT_EQ(ParentOf(c.path, c.style), c.parent) << Name(c);
  }
}

TEST(Paths, WideRootsMatchNarrowOnes) {
  for (const PathCase& c : kCases) {
    const std::string narrow(c.path);
    // The iterator pair widens byte by byte, which is a true conversion only while the table's
    // paths stay ASCII.
    EXPECT_EQ(RootLength(std::wstring(narrow.begin(), narrow.end()), c.style), c.root) << Name(c);
  }
}

TEST(Paths, ParentsLeadToTheRootAndStop) {
  for (const auto& [style, path] : {std::pair{P, "/a/b/c"}, std::pair{W, "E:\\a\\b"},
                                    std::pair{W, "\\\\server\\share\\a\\b"}}) {
    std::string at = path;
    // A root is its own parent, which ends the loop; /a/b/c takes three steps. The cap of ten
    // stops a ParentOf that never settles.
    int steps = 0;
    while (ParentOf(at, style) != at && steps < 10) at = ParentOf(at, style), ++steps;
    EXPECT_TRUE(IsLexicalRoot(at, style)) << path << " ended at " << at;
    EXPECT_LT(steps, 10) << path;
  }
}

TEST(Paths, JoinAddsTheStylesSeparatorOnlyWhenMissing) {
  struct Join {
    PathStyle style;
    const char* folder;
    const char* joined;
  };
  for (const Join& c :
       {Join{P, "/", "/x"}, Join{P, "/a/", "/a/x"}, Join{P, "/a", "/a/x"}, Join{P, "", "/x"},
        Join{P, "/a\\", "/a\\/x"}, Join{W, "E:\\a", "E:\\a\\x"}, Join{W, "E:\\", "E:\\x"},
        Join{W, "E:/a/", "E:/a/x"}, Join{W, "E:/a", "E:/a\\x"}, Join{W, "", "\\x"}}) {
    EXPECT_EQ(JoinPath(c.folder, "x", c.style), c.joined) << c.folder;
    EXPECT_EQ(WithSeparator(c.folder, c.style) + "x", c.joined) << c.folder;
  }
  EXPECT_EQ(SeparatorOf(kSystemStyle), kSystemStyle == W ? '\\' : '/');
}

TEST(Paths, SeparatorsAreWrittenTheStylesWay) {
  struct Case {
    PathStyle style;
    const char* path;
    const char* written;
  };
  for (const Case& c :
       {Case{W, "E:/Photos/Été 2024/", "E:\\Photos\\Été 2024\\"}, Case{W, "//nas/photos", "\\\\nas\\photos"},
        Case{W, "E:\\mixed/path", "E:\\mixed\\path"}, Case{W, "", ""},
        Case{P, "/photos/a\\b", "/photos/a\\b"}}) {
    EXPECT_EQ(WithStyleSeparators(c.path, c.style), c.written) << c.path;
  }
}

// A month folder's suffix becomes part of a name: each style refuses what its file
// systems cannot hold, and only that.
TEST(Paths, NamesRefuseTheStylesForbiddenCharacters) {
  using namespace std::string_view_literals;
  struct Case {
    // A view carries its length, so the sv literal keeps the null inside a\0b; a plain literal
    // would end after the a and be accepted.
    std::string_view name;
    bool posix;
    bool windows;
  };
  for (const Case& c : {Case{"tel= oppo", true, true}, Case{"", true, true},
                        Case{"Été, #1 & (2)", true, true}, Case{"a/b", false, false},
                        Case{"a\\b", true, false}, Case{"a\0b"sv, false, false},
                        Case{"12:30", true, false}, Case{"*", true, false}, Case{"?", true, false},
                        Case{"\"x\"", true, false}, Case{"<x>", true, false},
                        Case{"a|b", true, false}}) {
    EXPECT_EQ(NameCharsAllowed(c.name, P), c.posix) << c.name;
    EXPECT_EQ(NameCharsAllowed(c.name, W), c.windows) << c.name;
  }
  // With no style given the system's own applies: the colon passes on Linux and is refused on
  // Windows.
  EXPECT_EQ(NameCharsAllowed("a:b"), kSystemStyle == P);
}
