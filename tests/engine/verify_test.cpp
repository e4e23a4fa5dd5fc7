// SPDX-License-Identifier: GPL-3.0-or-later
// Verified runs: a copy that cannot be read back, files found there judged by all their
// bytes, and the checksum lines of the files so proven.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "Platform.h"
#include "run_fixture.h"

namespace {

// A photo whose first bytes no other file on the disk holds.
std::string Photo(const std::string& marker, std::size_t size = 200 << 10) {
  std::string bytes = "<<" + marker + ">>";
  for (std::size_t i = bytes.size(); i < size; ++i)
    bytes.push_back(static_cast<char>((i * 131 + marker.size()) % 251));
  return bytes;
}

class VerifyTest : public RunFixture {};

TEST_F(VerifyTest, ACopyThatCannotBeReadBackFailsWithItsReason) {
  WriteFile(src + "/2026-03-15 a.jpg", Photo("a"), LocalTime(2026, 3, 15));
  faults_.Set([](platform::Call call, std::string_view) {
    return call == platform::Call::ReadBack ? EIO : 0;
  });
  std::vector<std::string> sums;
  Sorter sorter;
  sorter.options = [&](SortRun& run) { run.Verify(&sums); };
  sorter.Run(src, dst);
  const std::string target = dst + Native("/" + kMarch + "/2026-03-15 a.jpg");
  EXPECT_EQ(sorter.view.LinesStartingWith("  échec "),
            std::vector<std::string>{"  échec 1  ==> " + target + "  (erreur d'entrée-sortie)"});
  EXPECT_EQ(TreeOf(month), std::vector<std::string>{});
  EXPECT_TRUE(sums.empty());
}

// Two bodies shooting one scene: the same name, size, second and first 64 KiB, other
// bytes after. Only a verified run, which reads them to the end, tells them apart.
TEST_F(VerifyTest, ALookalikeFromAnEarlierRunIsNoLongerTakenForTheSamePhoto) {
  const std::string name = "2026-03-15 a.jpg";
  std::string ours = Photo("same", 200 << 10);
  std::string theirs = ours;
  theirs[150 << 10] ^= 1;
  struct Case {
    const char* label;
    bool verify;
    bool keep_both;
    std::vector<std::string> month_after;
    int32_t already_there, conflicts;
  };
  const Case cases[] = {
      {"unverified: taken for the same", false, false, {name}, 1, 0},
      {"verified: a conflict", true, false, {name}, 0, 1},
      {"verified, keep both: a second name", true, true, {"2026-03-15 a (2).jpg", name}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir run;
    WriteFile(run / "src/" + name, ours, LocalTime(2026, 3, 15));
    WriteFile(run / "dst/" + kMarch + "/" + name, theirs, LocalTime(2026, 3, 15));
    std::vector<std::string> sums;
    Sorter sorter;
    sorter.options = [&](SortRun& r) {
      if (c.verify) r.Verify(&sums);
      r.KeepBoth(c.keep_both);
    };
    sorter.Run(run / "src", run / "dst");
    EXPECT_EQ(TreeOf(run / "dst/" + kMarch), c.month_after);
    EXPECT_EQ(sorter.state.AlreadyThereCount, c.already_there);
    EXPECT_EQ(sorter.state.ConflictCount, c.conflicts);
    EXPECT_EQ(ReadFile(run / "dst/" + kMarch + "/" + name), theirs);  // never replaced
    EXPECT_EQ(sums.size(), c.keep_both ? 1u : 0u);
  }
}

// The same file found in its place, or sorted into another month by an earlier run, is
// read to the end and gets its checksum line; a lookalike sorted elsewhere is copied.
TEST_F(VerifyTest, FilesFoundThereAreProvenByTheirBytesAndListed) {
  WriteFile(src + "/2026-03-15 here.jpg", Photo("here"), LocalTime(2026, 3, 15));
  WriteFile(dst + "/" + kMarch + "/2026-03-15 here.jpg", Photo("here"), LocalTime(2026, 3, 15));
  WriteFile(src + "/IMG_1.jpg", Photo("one"), LocalTime(2026, 3, 15));
  WriteFile(dst + "/2026-02-01 tel= oppo/IMG_1.jpg", Photo("one"), LocalTime(2026, 3, 15));
  std::string lookalike = Photo("two");
  WriteFile(src + "/IMG_2.jpg", lookalike, LocalTime(2026, 3, 15));
  lookalike[100 << 10] ^= 1;
  WriteFile(dst + "/2026-02-01 tel= oppo/IMG_2.jpg", lookalike, LocalTime(2026, 3, 15));
  SortedIndex index;
  index.Add("2026-02-01 tel= oppo", "IMG_1.jpg");
  index.Add("2026-02-01 tel= oppo", "IMG_2.jpg");
  index.Seal();
  std::vector<std::string> sums;
  Sorter sorter;
  sorter.options = [&](SortRun& run) {
    run.Verify(&sums);
    run.SkipSorted(&index);
  };
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.state.AlreadyThereCount, 2);
  EXPECT_EQ(sorter.state.CopiedCount, 1);
  EXPECT_TRUE(Exists(month + "/IMG_2.jpg"));
  std::sort(sums.begin(), sums.end());
  ASSERT_EQ(sums.size(), 3u);
  EXPECT_EQ(sums[0].substr(0, sums[0].find(')') + 1), "XXH3 (2026-02-01 tel= oppo/IMG_1.jpg)");
  EXPECT_EQ(sums[1].substr(0, sums[1].find(')') + 1), "XXH3 (" + kMarch + "/2026-03-15 here.jpg)");
  EXPECT_EQ(sums[2].substr(0, sums[2].find(')') + 1), "XXH3 (" + kMarch + "/IMG_2.jpg)");
}

}  // namespace
