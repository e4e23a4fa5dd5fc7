// SPDX-License-Identifier: GPL-3.0-or-later
// A card whose cameras reused a name: two different photos called IMG_0001.JPG, and a
// byte-identical copy of the first in a Backup folder, as phones and cameras leave them.
#include "TakenName.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Platform.h"
#include "SortWalk.h"
#include "test_support.h"

namespace {

const std::string kMonth = "/2026-03-01 tel= oppo/";

class TakenNameTest : public ::testing::Test {
 protected:
  TakenNameTest() {
    WriteFile(src + "/DCIM/100APPLE/IMG_0001.JPG", first, LocalTime(2026, 3, 10));
    WriteFile(src + "/DCIM/101APPLE/IMG_0001.JPG", second, LocalTime(2026, 3, 20));
    // Copied by hand without its time: only the bytes tell it is the first photo.
    WriteFile(src + "/Backup/IMG_0001.JPG", first, LocalTime(2026, 3, 25));
  }
  void TearDown() override { platform::SetFaultHook(nullptr); }

  void Run(Sorter& sorter, bool keep_both) {
    sorter.state.Reset(0);
    SortRun run(sorter.state, sorter.filter, sorter.view);
    run.KeepBoth(keep_both);
    run.SortFolder(src, dst);
  }

  TempDir tmp;
  std::string src = tmp / "src";
  std::string dst = tmp / "dst";
  const std::string first = "first photo, 23 bytes..";
  // Another photo of the same length: only its time and then its bytes tell them apart.
  const std::string second = "second photo, 23 bytes.";
};

// Whatever order the folders are listed in, one photo holds the name and every other
// different photo is named in a conflict line; the identical copy is never mentioned.
TEST_F(TakenNameTest, ADifferentPhotoUnderATakenNameIsNamedAndCounted) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first run" : "rerun");
    Sorter sorter;
    Run(sorter, false);
    const std::string kept = ReadFile(dst + kMonth + "IMG_0001.JPG");
    ASSERT_TRUE(kept == first || kept == second);
    EXPECT_EQ(TreeOf(dst).size(), 2u);  // the month folder and one file: nothing replaced
    EXPECT_EQ(sorter.state.ProcessedCount, 3);
    EXPECT_EQ(sorter.state.CopiedCount, round == 0 ? 1 : 0);
    EXPECT_EQ(sorter.state.FailedCount, 0);
    // The other photo is a conflict, once for the second photo or twice for the first
    // and its copy when the second came first.
    const std::vector<std::string> conflicts = sorter.view.LinesStartingWith("  conflit ");
    EXPECT_EQ(sorter.state.ConflictCount, kept == first ? 1 : 2);
    ASSERT_EQ(conflicts.size(), static_cast<std::size_t>(sorter.state.ConflictCount));
    for (const std::string& line : conflicts)
      EXPECT_NE(line.find("  ==> " + dst + Native(kMonth) + "IMG_0001.JPG  (un fichier différent porte déjà ce nom)"),
                std::string::npos)
          << line;
  }
}

TEST_F(TakenNameTest, KeepBothCopiesTheOtherPhotoUnderTheNextFreeNumberAndNothingTwice) {
  WriteFile(dst + kMonth + "IMG_0001 (2).JPG", "a third, unrelated photo");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first run" : "rerun");
    Sorter sorter;
    Run(sorter, true);
    std::vector<std::string> held = {ReadFile(dst + kMonth + "IMG_0001.JPG"),
                                     ReadFile(dst + kMonth + "IMG_0001 (3).JPG")};
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, (std::vector<std::string>{first, second}));
    EXPECT_EQ(ReadFile(dst + kMonth + "IMG_0001 (2).JPG"), "a third, unrelated photo");
    EXPECT_EQ(TreeOf(dst).size(), 4u);
    EXPECT_EQ(sorter.state.CopiedCount, round == 0 ? 2 : 0);
    EXPECT_EQ(sorter.state.ConflictCount, 0);
    EXPECT_EQ(sorter.view.LinesStartingWith("  conflit ").size(), 0u);
  }
}

TEST(NumberedName, NumberGoesBeforeTheExtension) {
  EXPECT_EQ(NumberedName("IMG_0001.JPG", 2), "IMG_0001 (2).JPG");
  EXPECT_EQ(NumberedName("archive.tar.gz", 3), "archive.tar (3).gz");
  EXPECT_EQ(NumberedName("README", 2), "README (2)");
  EXPECT_EQ(NumberedName(".hidden", 2), ".hidden (2)");
}

// Sizes first, then times, and the bytes only when those leave it open.
TEST(CompareWithTaken, ReadsTheBytesOnlyWhenSizeAgreesAndTimeDoesNot) {
  TempDir tmp;
  int reads = 0;
  platform::SetFaultHook([&reads](platform::Call call, std::string_view) {
    reads += call == platform::Call::Compare ? 1 : 0;
    return 0;
  });
  const std::time_t t = LocalTime(2026, 3, 10);
  const struct {
    const char* name;
    std::string a, b;
    std::time_t ta, tb;
    bool same;
    int reads;
  } cases[] = {
      {"same bytes and time", "abc", "abc", t, t, true, 0},
      {"other size", "abc", "abcd", t, t, false, 0},
      {"same size, other time, same bytes", "abc", "abc", t, t + 60, true, 1},
      {"same size, other time, other bytes", "abc", "abd", t, t + 60, false, 1},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    WriteFile(tmp / "a", row.a, row.ta);
    WriteFile(tmp / "b", row.b, row.tb);
    reads = 0;
    bool same = !row.same;
    ASSERT_EQ(CompareWithTaken(tmp / "a", tmp / "b", same), 0);
    EXPECT_EQ(same, row.same);
    EXPECT_EQ(reads, row.reads);
  }
  platform::SetFaultHook(nullptr);
}

}  // namespace
