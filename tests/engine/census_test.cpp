// SPDX-License-Identifier: GPL-3.0-or-later
#include "Census.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Platform.h"
#include "test_support.h"

namespace {

// The counters start at zero because CountTree adds to what it is given. The pair holds files
// first, then folders.
std::pair<int32_t, int32_t> Census(const std::string& folder) {
  int32_t files = 0, folders = 0;
  CountTree(folder, files, folders);
  return {files, folders};
}

}  // namespace

TEST(CountTree, MissingOrEmptyFolderCountsNothing) {
  TempDir tmp;
  EXPECT_EQ(Census(""), std::make_pair(0, 0));
  EXPECT_EQ(Census(tmp / "missing"), std::make_pair(0, 0));
  EXPECT_EQ(Census(tmp.path()), std::make_pair(0, 0));
  WriteFile(tmp / "file", "x");
  EXPECT_EQ(Census(tmp / "file"), std::make_pair(0, 0));  // not a folder
}

// The two folders are a and a/b: the folder passed in is not counted itself.
TEST(CountTree, CountsEveryDepthAndHiddenEntries) {
  TempDir tmp;
  WriteFile(tmp / "a/b/1.jpg", "x");
  WriteFile(tmp / "a/b/2.jpg", "x");
  WriteFile(tmp / "a/b/.hidden", "x");
  EXPECT_EQ(Census(tmp.path()), std::make_pair(3, 2));
  EXPECT_EQ(Census(tmp.path() + "/"), std::make_pair(3, 2));  // a trailing separator is fine
}

TEST(CountTree, AddsToTheCountersWithoutResettingThem) {
  TempDir tmp;
  WriteFile(tmp / "f", "x");
  int32_t files = 10, folders = 20;
  CountTree(tmp.path(), files, folders);
  EXPECT_EQ(files, 11);
  EXPECT_EQ(folders, 20);
}

// The link back to the top counts as a folder but is not walked, or 1.jpg would be counted again.
// A link to a file and a pipe each count as a file.
TEST(CountTree, LinkLoopIsOneFolderNotEnteredAgain) {
  TempDir tmp;
  WriteFile(tmp / "a/1.jpg", "x");
  ASSERT_EQ(::symlink(tmp.path().c_str(), (tmp / "a/loop").c_str()), 0);
  ASSERT_EQ(::symlink((tmp / "a/1.jpg").c_str(), (tmp / "link.jpg").c_str()), 0);
  ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);
  // a, a/loop; 1.jpg, link.jpg, pipe.
  EXPECT_EQ(Census(tmp.path()), std::make_pair(3, 2));
}

TEST(CountTree, UnlistableSubFolderCountsAsOneEmptyFolder) {
  TempDir tmp;
  WriteFile(tmp / "a/1.jpg", "x");
  WriteFile(tmp / "b/2.jpg", "x");
  const std::string refused = tmp / "a";
  // The listing is refused through the hook because permission bits would not stop a test run as
  // root. Folder a still counts, its file does not, and b is walked as usual: 1 file, 2 folders.
  platform::ScopedFaultHook faults([&](platform::Call call, std::string_view path) {
    return call == platform::Call::List && path == refused ? EACCES : 0;
  });
  const auto census = Census(tmp.path());
  faults.Restore();
  EXPECT_EQ(census, std::make_pair(1, 2));
}

// Each level but the last holds two links to the next, so a walk that forgot where it had been
// would reach the last one by 2^11 = 2048 paths. Entering each folder once gives 12 files and 2 *
// 11 = 22 folder entries.
TEST(CountTree, FolderReachedByManyLinksIsEnteredOnce) {
  TempDir tmp;
  const int levels = 12;
  for (int i = 0; i < levels; ++i) {
    const std::string level = tmp / ("L" + std::to_string(i));
    WriteFile(level + "/f.jpg", "x");
    if (i + 1 < levels) {
      const std::string next = tmp / ("L" + std::to_string(i + 1));
      ASSERT_EQ(::symlink(next.c_str(), (level + "/a").c_str()), 0);
      ASSERT_EQ(::symlink(next.c_str(), (level + "/b").c_str()), 0);
    }
  }
  // Every link is a folder entry; each real folder's files count once.
  EXPECT_EQ(Census(tmp / "L0"), std::make_pair(levels, 2 * (levels - 1)));
}
