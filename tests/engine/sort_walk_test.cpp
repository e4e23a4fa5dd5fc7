// SPDX-License-Identifier: GPL-3.0-or-later
#include "SortWalk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "test_support.h"

namespace {

// Month folder for a file dated March 2026: the first day of the month, a space, then the suffix
// the test view gives by default.
const std::string kMarch = "2026-03-01 tel= oppo";

// Each test gets a new fixture object, and so its own tree. The two paths are only strings: dst
// does not exist until a run or the test itself creates it, which is why some tests call mkdir on
// it first.
class SortWalkTest : public ::testing::Test {
 protected:
  // Takes away whatever fault hook a test sets, however it ends.
  platform::ScopedFaultHook faults_{nullptr};
  // The tests that set FakeTicks never put the real clock back; they leave that to this member's
  // destructor.
  platform::ScopedTickSource ticks_{nullptr};
  // Must stay declared above src and dst, whose initializers use it.
  TempDir tmp;
  std::string src = tmp / "src";
  std::string dst = tmp / "dst";
};

// Both globals outlive a test, so a test that installs FakeTicks has to set the step itself, and
// the starting tick too when the exact value matters.
uint32_t g_ticks = 0;
uint32_t g_tick_step = 0;  // how far the clock moves at each reading
// Advances before returning: from 0 with a step of 300, the first reading is 300. With a step of
// 0, every reading gives g_ticks unchanged.
uint32_t FakeTicks() { return g_ticks += g_tick_step; }

}  // namespace

TEST_F(SortWalkTest, SortsANestedTreeIntoOneFlatSetOfMonthFolders) {
  // The name says July and the file time says March; the expected folder is July's, so a date in
  // the name wins over the file time.
  WriteFile(src + "/Camera/2026-07-15 party.jpg", "party", LocalTime(2026, 3, 2));
  WriteFile(src + "/Camera/deep/er/IMG_0001.jpg", "img1", LocalTime(2025, 1, 10));
  WriteFile(src + "/2026-1-5 x.jpg", "nodash", LocalTime(2024, 11, 20));  // no usable date
  // No month has this day, yet the file is expected under 2026-02 and not under its file time,
  // 2020-06: the day is not checked against the length of the month.
  WriteFile(src + "/2026-02-30 odd.jpg", "feb", LocalTime(2020, 6, 1));
  WriteFile(src + "/.hidden.jpg", "hidden", LocalTime(2023, 5, 5));
  // Taken before the run and compared at the end, to show that sorting copies and leaves the
  // source's names and times as they were.
  const auto source_before = TreeOf(src);
  const std::time_t party_time = MTime(src + "/Camera/2026-07-15 party.jpg");

  Sorter sorter;
  sorter.Run(src, dst);

  // The whole tree is compared, so a Camera or deep folder carried over from the source would fail
  // here as surely as a missing copy.
  EXPECT_EQ(TreeOf(dst), (std::vector<std::string>{
                             "2023-05-01 tel= oppo/",
                             "2023-05-01 tel= oppo/.hidden.jpg", "2024-11-01 tel= oppo/",
                             "2024-11-01 tel= oppo/2026-1-5 x.jpg", "2025-01-01 tel= oppo/",
                             "2025-01-01 tel= oppo/IMG_0001.jpg", "2026-02-01 tel= oppo/",
                             "2026-02-01 tel= oppo/2026-02-30 odd.jpg", "2026-07-01 tel= oppo/",
                             "2026-07-01 tel= oppo/2026-07-15 party.jpg"}));
  const std::string party = dst + "/2026-07-01 tel= oppo/2026-07-15 party.jpg";
  EXPECT_EQ(ReadFile(party), "party");
  EXPECT_EQ(MTime(party), party_time);
  EXPECT_EQ(sorter.state.ProcessedCount, 5);
  EXPECT_EQ(sorter.state.CopiedCount, 5);
  EXPECT_EQ(sorter.state.FailedCount, 0);
  EXPECT_EQ(sorter.view.processed_shown, 5);
  EXPECT_EQ(sorter.view.copied_shown, 5);
  // A line per entry, folders included, and a copy line naming the processed count.
  EXPECT_EQ(sorter.view.LinesStartingWith("SourceFile = ").size(), 8u);
  // The eight lines above are the five files plus the folders Camera, deep and er; only files earn
  // a copy line.
  EXPECT_EQ(sorter.view.LinesStartingWith("  copie ").size(), 5u);
  bool found = false;
  for (const auto& line : sorter.view.lines) {
    if (line == "SourceFile = " + src + "/Camera/2026-07-15 party.jpg") found = true;
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(TreeOf(src), source_before);
  EXPECT_EQ(MTime(src + "/Camera/2026-07-15 party.jpg"), party_time);
}

TEST_F(SortWalkTest, ProgressLinesHaveTheirExactShape) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  Sorter sorter;
  sorter.Run(src, dst + "/");  // a trailing separator doubles it, as typed
  const std::string target = dst + "//" + kMarch + "/2026-03-15 a.jpg";
  // Comparing the complete list also proves that nothing else is printed for a plain copy.
  EXPECT_EQ(sorter.view.lines,
            (std::vector<std::string>{"SourceFile = " + src + "/2026-03-15 a.jpg",
                                      "  copie 1  ==> " + target}));
  EXPECT_TRUE(Exists(target));
}

TEST_F(SortWalkTest, MonthOfTheFileTimeUsesTheOffsetInForceAtThatDate) {
  // Central European rules: one hour ahead of UTC in winter and two in summer. The zone has to be
  // in force before LocalTime turns the dates below into file times.
  ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  // 00:30 on 1 August in summer time is 23:30 on 31 July with the winter offset, and
  // 23:30 on 28 February is 00:30 on 1 March with the summer one: whichever season the
  // test runs in, the offset of the run's day would move one of them.
  WriteFile(src + "/summer.jpg", "s", LocalTime(2025, 8, 1, 0) + 30 * 60);
  WriteFile(src + "/winter.jpg", "w", LocalTime(2025, 2, 28, 23) + 30 * 60);
  // Beyond what 32 bits can count in seconds since 1970, signed (2038) or unsigned (2106), so a
  // narrowed time would land in another month.
  WriteFile(src + "/far.jpg", "f", LocalTime(2150, 5, 5));
  WriteFile(src + "/old.jpg", "o", LocalTime(1975, 5, 5));
  Sorter sorter;
  sorter.Run(src, dst);
  EXPECT_TRUE(Exists(dst + "/2025-08-01 tel= oppo/summer.jpg"));
  EXPECT_TRUE(Exists(dst + "/2025-02-01 tel= oppo/winter.jpg"));
  EXPECT_TRUE(Exists(dst + "/2150-05-01 tel= oppo/far.jpg"));
  EXPECT_TRUE(Exists(dst + "/1975-05-01 tel= oppo/old.jpg"));
}

TEST_F(SortWalkTest, ExistingTargetIsKeptAndCountedAsProcessedOnly) {
  // "new" and "old" are both three bytes long, so size cannot tell the two files apart; only the
  // file time makes this a conflict.
  WriteFile(src + "/2026-03-15 a.jpg", "new");
  // Another time: two files written within one tick of the kernel's clock would share it,
  // and equal size and time are taken for the same file.
  WriteFile(dst + "/" + kMarch + "/2026-03-15 a.jpg", "old", LocalTime(2026, 3, 1));
  Sorter sorter;
  sorter.Run(src, dst);
  EXPECT_EQ(ReadFile(dst + "/" + kMarch + "/2026-03-15 a.jpg"), "old");
  EXPECT_EQ(sorter.state.ProcessedCount, 1);
  EXPECT_EQ(sorter.state.CopiedCount, 0);
  // Another file under that name: kept out, and said.
  EXPECT_EQ(sorter.state.ConflictCount, 1);
  EXPECT_EQ(sorter.view.lines.back(), "  conflit 1  ==> " + dst + "/" + kMarch +
                                          "/2026-03-15 a.jpg  (un fichier différent porte déjà ce nom)");

  // The same file, as a rerun finds it: only its SourceFile line.
  std::remove((dst + "/" + kMarch + "/2026-03-15 a.jpg").c_str());
  // The first run copies the file with its time, which is what lets the rerun find equal size and
  // time and count it as already there instead of as a conflict.
  Sorter first;
  first.Run(src, dst);
  EXPECT_EQ(first.state.BytesCopied, 3u);
  Sorter rerun;
  rerun.Run(src, dst);
  EXPECT_EQ(rerun.state.CopiedCount, 0);
  EXPECT_EQ(rerun.state.ConflictCount, 0);
  EXPECT_EQ(rerun.state.AlreadyThereCount, 1);
  EXPECT_EQ(rerun.state.BytesCopied, 0u);
  EXPECT_EQ(rerun.view.lines.size(), 1u);
}

TEST_F(SortWalkTest, FilterDecidesAndListsTheExtensionsTurnedAway) {
  WriteFile(src + "/2026-03-15 a.JPG", "a");
  WriteFile(src + "/2026-03-15 b.mov", "b");
  WriteFile(src + "/notes", "n");
  // The list accepts a space after the comma, and "jpg" also matches the upper-case JPG below.
  Sorter sorter("jpg, mp4");
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.state.ProcessedCount, 1);
  EXPECT_TRUE(Exists(dst + "/" + kMarch + "/2026-03-15 a.JPG"));
  // The empty entry comes from "notes", which has no extension. Files turned away are listed here
  // and left out of ProcessedCount.
  EXPECT_EQ(sorter.view.extensions, (std::vector<std::string>{"", "mov"}));
}

TEST_F(SortWalkTest, SuffixIsReadForEveryFileAndMayBeEmpty) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  Sorter sorter;
  // Emptying the suffix does not remove the space after the date, so the expected folder name ends
  // in a blank.
  sorter.view.suffix = "";
  sorter.Run(src, dst);
  EXPECT_TRUE(Exists(dst + "/2026-03-01 /2026-03-15 a.jpg"));
}

TEST_F(SortWalkTest, PumpRunsOnlyAfterMoreThan200TicksAndSurvivesTheWrap) {
  for (int i = 0; i < 4; ++i) WriteFile(src + "/f" + std::to_string(i), "x");
  ticks_.Set(&FakeTicks);
  g_tick_step = 0;
  Sorter sorter;
  // Run keeps this value, unlike StopRequested, which it clears. The elapsed time is an unsigned
  // difference: 100 - 0xFFFFFF9C wraps to 200, which is not more than 200, while 101 gives 201 and
  // is due. Testing whether the new tick is larger than the old one would fail here.
  sorter.state.LastPumpTick = 0xFFFFFF9Cu;  // 100 ticks before the wrap
  g_ticks = 100;                              // 200 ticks later: not yet
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.view.pumps, 0);
  g_ticks = 101;
  sorter.Run(src, dst);
  // The pump stores 101 as its last tick, so for the remaining files the difference is 0.
  EXPECT_EQ(sorter.view.pumps, 1);  // once, then the clock stands still
  EXPECT_EQ(sorter.state.LastPumpTick, 101u);
}

TEST_F(SortWalkTest, StopDuringAPumpEndsTheWalkBeforeTheNextEntry) {
  for (int i = 0; i < 6; ++i) {
    WriteFile(src + "/sub/2026-03-1" + std::to_string(i) + " x.jpg", "x");
    WriteFile(src + "/2026-04-1" + std::to_string(i) + " y.jpg", "y");
  }
  ticks_.Set(&FakeTicks);
  Sorter sorter;
  sorter.state.StopRequested = true;  // a stop asked before the run is forgotten
  g_tick_step = 300;  // every entry finds the pump due
  sorter.view.on_pump = [&] {
    // The pump comes before an entry's SourceFile line, so stopping in the fifth pump leaves
    // exactly four such lines.
    if (sorter.view.pumps == 5) {
      sorter.state.StopRequested = true;
    }
  };
  sorter.Run(src, dst);
  // Four entries were handled; the fifth, and everything after it at any level, not.
  EXPECT_EQ(sorter.view.LinesStartingWith("SourceFile = ").size(), 4u);
  // At most one of the four entries is the folder "sub", which is not counted as processed; the
  // other three or four are photos.
  EXPECT_GE(sorter.state.ProcessedCount, 3);
  // Each copy under way at the stop either finished, whole and shown, or was interrupted
  // and said so; none counts as a failure.
  const auto copied = sorter.view.LinesStartingWith("  copie ");
  const auto interrupted = sorter.view.LinesStartingWith("  interrompue ");
  // Every processed file must end in one of these two lines, so a copy dropped silently at the
  // stop would break the sum.
  EXPECT_EQ(copied.size() + interrupted.size(), static_cast<std::size_t>(sorter.state.ProcessedCount));
  EXPECT_EQ(sorter.state.CopiedCount, static_cast<int32_t>(copied.size()));
  EXPECT_EQ(sorter.state.FailedCount, 0);
  // The arrow with its blanks is six characters long, so adding 6 leaves just the target path,
  // which ends the line.
  for (const auto& line : interrupted) EXPECT_FALSE(Exists(line.substr(line.find("  ==> ") + 6))) << line;
  for (const auto& line : copied) {
    const std::string target = line.substr(line.find("  ==> ") + 6);
    EXPECT_EQ(ReadFile(target), target.ends_with(" x.jpg") ? "x" : "y") << line;
  }
}

TEST_F(SortWalkTest, LinksLoopsAndSpecialFiles) {
  WriteFile(src + "/a/2026-03-15 a.jpg", "a");
  // Kept outside src, so that the walk can reach it only through the link.
  WriteFile(tmp / "elsewhere/2026-03-16 real.jpg", "real");
  // Points back to a folder the walk is already inside; following it would never end.
  ASSERT_EQ(::symlink(src.c_str(), (src + "/a/loop").c_str()), 0);
  ASSERT_EQ(::symlink((tmp / "elsewhere/2026-03-16 real.jpg").c_str(),
                      (src + "/2026-03-16 link.jpg").c_str()), 0);
  // Opening a FIFO for reading normally blocks until a writer appears, so the walk has to
  // recognise it by type or this test would hang.
  ASSERT_EQ(::mkfifo((src + "/2026-03-17 pipe.jpg").c_str(), 0600), 0);
  Sorter sorter;
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.view.LinesStartingWith("  ignoré (boucle) "),
            (std::vector<std::string>{"  ignoré (boucle) " + src + "/a/loop"}));
  EXPECT_EQ(sorter.view.LinesStartingWith("  ignoré (fichier spécial) "),
            (std::vector<std::string>{"  ignoré (fichier spécial) " + src + "/2026-03-17 pipe.jpg"}));
  EXPECT_EQ(sorter.state.ProcessedCount, 2);
  const std::string copied_link = dst + "/" + kMarch + "/2026-03-16 link.jpg";
  struct stat st {};
  // lstat does not follow links; stat would report a regular file even if the link itself had been
  // copied.
  ASSERT_EQ(::lstat(copied_link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));  // the file it points to, not a link
  EXPECT_EQ(ReadFile(copied_link), "real");
}

TEST_F(SortWalkTest, NameThatIsNotUtf8IsCopiedByteForByte) {
  // The bytes ff and fe never occur in valid UTF-8, and a line feed is allowed in a Linux file
  // name.
  const std::string name = "2026-03-15 \xff\xfe\n.jpg";
  WriteFile(src + "/" + name, "raw");
  Sorter sorter;
  sorter.Run(src, dst);
  EXPECT_EQ(ReadFile(dst + "/" + kMarch + "/" + name), "raw");
  // Only the displayed line changes: the line feed is shown as a backslash and an n, while the two
  // raw bytes pass through. Index 1 follows the SourceFile line.
  EXPECT_EQ(sorter.view.lines[1], "  copie 1  ==> " + dst + "/" + kMarch + "/2026-03-15 \xff\xfe\\n.jpg");
}

TEST_F(SortWalkTest, UnlistableFoldersAreNamed) {
  WriteFile(src + "/locked/2026-03-15 a.jpg", "a");
  const std::string locked = src + "/locked";
  // A non-zero return is the error the call fails with; 0 lets it go ahead. Unlike a chmod, this
  // also works when the tests run as root, who can read everything.
  faults_.Set([&](platform::Call call, std::string_view path) {
    return call == platform::Call::List && path == locked ? EACCES : 0;
  });
  Sorter sorter;
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.view.lines,
            (std::vector<std::string>{"SourceFile = " + locked,
                                      "  illisible " + locked + "  (accès refusé)"}));
  // Its files were not copied: a failure, for the panel, the log and the exit status.
  EXPECT_EQ(sorter.state.FailedCount, 1);
}

TEST_F(SortWalkTest, MonthFolderIsCreatedOncePerRun) {
  for (int i = 0; i < 5; ++i) WriteFile(src + "/2026-03-1" + std::to_string(i) + " a.jpg", "a");
  ::mkdir(dst.c_str(), 0755);
  int creations = 0;
  // The hook only counts: returning 0 lets each folder really be made.
  faults_.Set([&](platform::Call call, std::string_view path) {
    if (call == platform::Call::MakeFolder && path.ends_with(kMarch)) ++creations;
    return 0;
  });
  Sorter sorter;
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.state.CopiedCount, 5);
  // The first of the five files makes the folder and the other four reuse it without asking again.
  EXPECT_EQ(creations, 1);
}

TEST_F(SortWalkTest, TargetNameTakenByAFolderIsAFailure) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  WriteFile(src + "/2026-03-15 b.jpg", "b");
  const std::string blocked = dst + "/" + kMarch + "/2026-03-15 a.jpg";
  ASSERT_EQ(::mkdir((dst).c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dst + "/" + kMarch).c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(blocked.c_str(), 0755), 0);
  Sorter sorter;
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.state.FailedCount, 1);
  // The second photo goes to the same month folder, so one blocked name must not spoil its
  // neighbours.
  EXPECT_EQ(sorter.state.CopiedCount, 1);
  const auto failures = sorter.view.LinesStartingWith("  échec ");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("  ==> " + blocked + "  (un dossier porte déjà ce nom)"),
            std::string::npos);
}

TEST_F(SortWalkTest, MonthFolderThatCannotBeMadeFailsEachFileAndTheRunGoesOn) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  WriteFile(src + "/2026-04-15 b.jpg", "b");
  const std::string march = dst + "/" + kMarch;
  // No space for one month folder fails only the files meant for it, and April's photo is still
  // copied. The same error while copying data ends all further copies, as run_bounds_test.cpp
  // checks.
  faults_.Set([&](platform::Call call, std::string_view path) {
    return call == platform::Call::MakeFolder && path == march ? ENOSPC : 0;
  });
  Sorter sorter;
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.state.ProcessedCount, 2);
  EXPECT_EQ(sorter.state.CopiedCount, 1);
  EXPECT_EQ(sorter.state.FailedCount, 1);
  const auto failures = sorter.view.LinesStartingWith("  échec ");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find(march + "/2026-03-15 a.jpg  (plus de place sur le disque)"),
            std::string::npos);
}

TEST_F(SortWalkTest, DryRunCreatesNothingAndSaysWhatItWouldDo) {
  // The twins want the same target name. As a dry run puts nothing on disk, the run itself must
  // remember the names it has already planned.
  WriteFile(src + "/a/2026-03-15 twin.jpg", "a");
  WriteFile(src + "/b/2026-03-15 twin.jpg", "b");
  WriteFile(src + "/2026-03-16 there.jpg", "new");
  WriteFile(src + "/2026-04-15 blocked.jpg", "x");
  // Same length as the source file and written moments apart, so it may count as a conflict or as
  // already there; the test checks neither count, only that no copy is planned.
  WriteFile(dst + "/" + kMarch + "/2026-03-16 there.jpg", "old");
  ASSERT_EQ(::mkdir((dst + "/2026-04-01 tel= oppo").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dst + "/2026-04-01 tel= oppo/2026-04-15 blocked.jpg").c_str(), 0755), 0);
  const auto before = TreeOf(dst);
  Sorter sorter;
  RunState& state = sorter.state;
  // SortRun is driven directly here instead of through Sorter's Run, so the test resets the state
  // itself.
  state.Reset(0);
  SortRun run(state, sorter.filter, sorter.view, SortRun::Mode::Dry);
  run.SortFolder(src, dst);
  EXPECT_EQ(TreeOf(dst), before);
  // Two twins, one file already there and one blocked. In a dry run CopiedCount counts the copies
  // that would be made.
  EXPECT_EQ(state.ProcessedCount, 4);
  EXPECT_EQ(state.CopiedCount, 1);  // one twin; the other would find the name taken
  EXPECT_EQ(state.FailedCount, 1);
  const auto planned = sorter.view.LinesStartingWith("  copierait ");
  ASSERT_EQ(planned.size(), 1u);
  EXPECT_TRUE(planned[0].ends_with("  ==> " + dst + "/" + kMarch + "/2026-03-15 twin.jpg"));
  const auto failures = sorter.view.LinesStartingWith("  échec prévu ");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].ends_with("2026-04-15 blocked.jpg  (un dossier porte déjà ce nom)"));
}

TEST_F(SortWalkTest, FoldersLinkedManyTimesAreWalkedOnceEach) {
  // Each level holds one photo and two links to the next level: walked once per path,
  // twelve levels would make 4095 visits.
  const std::string store = tmp / "store";
  const int levels = 12;
  for (int i = 0; i < levels; ++i) {
    const std::string level = store + "/L" + std::to_string(i);
    // The days run from 10 to 21, so all names differ and no photo can meet a conflict in the
    // shared month folder.
    WriteFile(level + "/2026-03-" + std::to_string(10 + i) + " f.jpg", std::to_string(i));
    if (i + 1 < levels) {
      const std::string next = store + "/L" + std::to_string(i + 1);
      ASSERT_EQ(::symlink(next.c_str(), (level + "/a").c_str()), 0);
      ASSERT_EQ(::symlink(next.c_str(), (level + "/b").c_str()), 0);
    }
  }
  Sorter sorter;
  sorter.Run(store + "/L0", dst);
  EXPECT_EQ(sorter.state.ProcessedCount, levels);
  EXPECT_EQ(sorter.state.CopiedCount, levels);
  EXPECT_EQ(sorter.state.FailedCount, 0);
  // Each of the eleven levels below L0 is reached by two links: the first is walked and the second
  // gives this line.
  EXPECT_EQ(sorter.view.LinesStartingWith("  ignoré (déjà parcouru) ").size(),
            static_cast<std::size_t>(levels - 1));
}

TEST_F(SortWalkTest, NamesThatDifferInCaseAreTwoFilesWhereTheFileSystemKeepsCase) {
  WriteFile(src + "/2026-03-15 IMG_1.JPG", "upper");
  WriteFile(src + "/2026-03-15 img_1.jpg", "lower");
  // Where the file system ignores case, the two writes above would have made one file and the
  // counts below would mean nothing.
  ASSERT_FALSE(platform::NamesIgnoreCase(src));
  {
    Sorter sorter;
    RunState& state = sorter.state;
    state.Reset(0);
    SortRun run(state, sorter.filter, sorter.view, SortRun::Mode::Dry);
    run.SortFolder(src, dst);
    // Neither name is on disk in a dry run, so this checks that the planned names are compared
    // with their case.
    EXPECT_EQ(state.CopiedCount, 2);
  }
  Sorter sorter;
  // The dry run created nothing, so the real run still has both files to copy.
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.state.CopiedCount, 2);
  EXPECT_EQ(ReadFile(dst + "/" + kMarch + "/2026-03-15 IMG_1.JPG"), "upper");
  EXPECT_EQ(ReadFile(dst + "/" + kMarch + "/2026-03-15 img_1.jpg"), "lower");
}
