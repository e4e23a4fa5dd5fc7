// SPDX-License-Identifier: GPL-3.0-or-later
// A photo already sorted is recognised in whatever month folder of the destination it
// lies, when the run is asked to: a second run under another date rule, or a phone
// restored with new file times, copies nothing twice.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "Platform.h"
#include "RunDriver.h"
#include "SortWalk.h"
#include "test_support.h"
#include "whole_run.h"

namespace {

class SkipSortedTest : public ::testing::Test {
 protected:
  struct Result {
    RunState state;
    RecordingView view;
  };

  // One whole run, as the front ends make it.
  void Run(Result& result, bool skip_sorted, bool capture_dates = false, bool dry = false) {
    RunParams params = WholeRunParams(src, dst);
    params.skip_sorted = skip_sorted;
    params.capture_dates = capture_dates;
    params.dry_run = dry;
    WholeRun(params, result.state, result.view);
  }

  TempDir tmp;
  std::string src = tmp / "src";
  std::string dst = tmp / "dst";
  const std::time_t march_2023 = LocalTime(2023, 3, 10);
};

TEST_F(SkipSortedTest, ASecondRunUnderAnotherDateRuleCopiesNothingTwice) {
  // Phone names that carry their date, with the file time of a copy made last month.
  WriteFile(src + "/IMG_20171111_030055.jpg", "first photo", march_2023);
  WriteFile(src + "/VID_20180102_101010.mp4", "a video", march_2023);
  WriteFile(src + "/notes.txt", "no date in its name", march_2023);
  Result first;
  Run(first, false);
  ASSERT_EQ(first.state.CopiedCount, 3);

  for (const bool dry : {true, false}) {
    SCOPED_TRACE(dry ? "forecast" : "run");
    Result second;
    Run(second, true, true, dry);
    EXPECT_EQ(second.state.CopiedCount, 0);
    EXPECT_EQ(second.state.FailedCount, 0);
    EXPECT_EQ(second.state.ConflictCount, 0);
    // The two photos were sorted by their file time, elsewhere; the text lands where it
    // did, as the same file.
    EXPECT_EQ(second.state.AlreadyThereCount, 3);
    const auto found = second.view.LinesStartingWith("  déjà trié ");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[0].find("  ==> " + dst + "/2023-03-01 tel= oppo/") != std::string::npos)
        << found[0];
  }
  EXPECT_EQ(TreeOf(dst).size(), 4u);  // one month folder and its three files
}

TEST_F(SkipSortedTest, ARestoredPhoneIsKnownByItsBytesAndADifferentPhotoIsStillCopied) {
  const std::string month = dst + "/2023-03-01 tel= oppo/";
  WriteFile(month + "IMG_0001.JPG", "the first photo", march_2023);
  WriteFile(month + "IMG_0002.JPG", "the other photo", march_2023);
  // Restored from a backup: every file has today's time and goes to today's month.
  WriteFile(src + "/IMG_0001.JPG", "the first photo");
  WriteFile(src + "/IMG_0002.JPG", "a new photo, 15");  // same name and size, new bytes
  ASSERT_EQ(ReadFile(src + "/IMG_0002.JPG").size(), ReadFile(month + "IMG_0002.JPG").size());
  Result restored;
  Run(restored, true);
  EXPECT_EQ(restored.state.AlreadyThereCount, 1);
  EXPECT_EQ(restored.state.CopiedCount, 1);
  EXPECT_EQ(restored.view.LinesStartingWith("  déjà trié ").size(), 1u);
  const auto copied = restored.view.LinesStartingWith("  copie ");
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_TRUE(copied[0].ends_with("/IMG_0002.JPG")) << copied[0];

  // Without the option, the run copies by its month rule alone, as it always did.
  TempDir other;
  dst = other / "dst";
  WriteFile(dst + "/2023-03-01 tel= oppo/IMG_0001.JPG", "the first photo", march_2023);
  Result off;
  Run(off, false);
  EXPECT_EQ(off.state.CopiedCount, 2);
  EXPECT_EQ(off.view.LinesStartingWith("  déjà trié ").size(), 0u);
}

}  // namespace
