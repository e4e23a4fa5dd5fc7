// SPDX-License-Identifier: GPL-3.0-or-later
// Where a run stops short of its files: a destination inside the source, which the walk
// steps over; a destination that fills up, which ends the copies with one line; a name
// that no checksum line can hold; and what a dry run foresees copying.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include "Census.h"
#include "Platform.h"
#include "run_fixture.h"

namespace {

class RunBoundsTest : public RunFixture {};

// A destination kept inside the card's folder: the second run would otherwise meet the
// first run's copies and take each for a file of the source.
TEST_F(RunBoundsTest, ADestinationInsideTheSourceIsSteppedOverOnce) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  WriteFile(src + "/deep/2026-03-16 b.jpg", "b");
  const std::string inside = src + "/sorted";
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Sorter sorter;
    sorter.Run(src, inside);
    EXPECT_EQ(sorter.state.ProcessedCount, 2);
    EXPECT_EQ(sorter.state.FilesMetCount, 2);
    EXPECT_EQ(sorter.state.CopiedCount + sorter.state.AlreadyThereCount, 2);
    EXPECT_TRUE(sorter.state.DestinationInSource);
    EXPECT_EQ(sorter.view.LinesStartingWith("  ignoré (dossier destination) "),
              std::vector<std::string>{"  ignoré (dossier destination) " + inside});
  }
  EXPECT_EQ(TreeOf(inside), (std::vector<std::string>{kMarch + "/", kMarch + "/2026-03-15 a.jpg",
                                                      kMarch + "/2026-03-16 b.jpg"}));
  // The source census the status line counts against leaves the copies out too.
  int32_t files = 0, folders = 0;
  CountTree(src, files, folders, nullptr, &inside);
  EXPECT_EQ(files, 2);
}

TEST_F(RunBoundsTest, ADryRunForeseesOnlyTheBytesItWouldCopy) {
  WriteFile(src + "/2026-03-15 a.jpg", std::string(1000, 'a'));
  WriteFile(src + "/2026-03-16 b.jpg", std::string(200, 'b'));
  Sorter dry;
  dry.mode = SortRun::Mode::Dry;
  dry.Run(src, dst);
  EXPECT_EQ(dry.state.BytesForeseen, 1200u);
  Sorter().Run(src, dst);
  Sorter again;
  again.mode = SortRun::Mode::Dry;
  again.Run(src, dst);
  EXPECT_EQ(again.state.AlreadyThereCount, 2);
  EXPECT_EQ(again.state.BytesForeseen, 0u);
}

// The destination fills up after a few copies: one failure line names the file it
// filled on, the files after it are counted in one line, and none is half there.
TEST_F(RunBoundsTest, AFullDestinationStopsTheCopiesWithOneLineAndTheCountLeft) {
  constexpr int kFiles = 40;
  for (int i = 0; i < kFiles; ++i)
    WriteFile(src + "/2026-03-15 " + std::to_string(100 + i) + ".jpg", std::string(5000, 'x'));
  for (const int error : {ENOSPC, EDQUOT}) {
    SCOPED_TRACE(error);
    TempDir fresh;
    const std::string into = fresh / "dst";
    std::atomic<int> copies{0};
    faults_.Set([&](platform::Call call, std::string_view) {
      return call == platform::Call::CopyData && ++copies > 3 ? error : 0;
    });
    Sorter sorter;
    sorter.Run(src, into);
    faults_.Set(nullptr);
    EXPECT_EQ(sorter.state.FailedCount, 1);
    EXPECT_EQ(sorter.view.LinesStartingWith("  échec ").size(), 1u);
    EXPECT_GT(sorter.state.LeftCount, kFiles / 2);
    EXPECT_EQ(sorter.state.CopiedCount + sorter.state.FailedCount + sorter.state.LeftCount, kFiles);
    EXPECT_EQ(sorter.view.LinesStartingWith("  arrêt : "),
              std::vector<std::string>{"  arrêt : destination pleine, " +
                                       std::to_string(sorter.state.LeftCount) +
                                       " fichiers restants non copiés"});
    EXPECT_EQ(TreeOf(into + "/" + kMarch).size(), static_cast<std::size_t>(sorter.state.CopiedCount));
  }
}

// A line feed in a name would cut its checksum line in two, and Debian 12's xxhsum
// cannot read the escaped form: the copy is named as left out. A backslash or a
// carriage return stays in a line that xxhsum reads as it stands.
TEST_F(RunBoundsTest, ANameNoChecksumLineCanHoldIsNamedAsLeftOut) {
  WriteFile(src + "/2026-03-15 line\nend.jpg", "n");
  WriteFile(src + "/2026-03-15 back\\slash.jpg", "b");
  WriteFile(src + "/2026-03-15 carriage\rreturn.jpg", "r");
  std::vector<std::string> sums;
  Sorter sorter;
  sorter.options = [&](SortRun& run) { run.Verify(&sums); };
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.state.CopiedCount, 3);
  std::sort(sums.begin(), sums.end());
  ASSERT_EQ(sums.size(), 2u);
  EXPECT_TRUE(sums[0].starts_with("XXH3 (" + kMarch + "/2026-03-15 back\\slash.jpg) = ")) << sums[0];
  EXPECT_TRUE(sums[1].starts_with("XXH3 (" + kMarch + "/2026-03-15 carriage\rreturn.jpg) = "));
  EXPECT_EQ(sorter.view.LinesStartingWith("  hors de la liste des sommes "),
            std::vector<std::string>{"  hors de la liste des sommes " + month +
                                     "/2026-03-15 line\\nend.jpg  (fin de ligne dans le nom)"});
}

}  // namespace
