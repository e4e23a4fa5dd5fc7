// SPDX-License-Identifier: GPL-3.0-or-later
// A card whose cameras reused a name: two different photos called IMG_0001.JPG, and a
// byte-identical copy of the first in a Backup folder, as phones and cameras leave them.
#include "TakenName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform.h"
#include "SortWalk.h"
#include "run_fixture.h"
#include "test_support.h"

namespace {

const std::string kMonth = "/2026-03-01 tel= oppo/";

// What the files `names` of `folder` hold, sorted: which photo got which name depends on
// the order in which the folders were listed.
std::vector<std::string> HeldBy(const std::string& folder, std::initializer_list<const char*> names) {
  std::vector<std::string> held;
  for (const char* name : names) held.push_back(ReadFile(folder + name));
  std::sort(held.begin(), held.end());
  return held;
}

class TakenNameTest : public ::testing::Test {
 protected:
  TakenNameTest() {
    WriteFile(src + "/DCIM/100APPLE/IMG_0001.JPG", first, LocalTime(2026, 3, 10));
    WriteFile(src + "/DCIM/101APPLE/IMG_0001.JPG", second, LocalTime(2026, 3, 20));
    // Copied by hand without its time: only the bytes tell it is the first photo.
    WriteFile(src + "/Backup/IMG_0001.JPG", first, LocalTime(2026, 3, 25));
  }
  // Takes away whatever fault hook a test sets, however it ends.
  platform::ScopedFaultHook faults_{nullptr};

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
    EXPECT_EQ(HeldBy(dst + kMonth, {"IMG_0001.JPG", "IMG_0001 (3).JPG"}),
              (std::vector<std::string>{first, second}));
    EXPECT_EQ(ReadFile(dst + kMonth + "IMG_0001 (2).JPG"), "a third, unrelated photo");
    EXPECT_EQ(TreeOf(dst).size(), 4u);
    EXPECT_EQ(sorter.state.CopiedCount, round == 0 ? 2 : 0);
    EXPECT_EQ(sorter.state.ConflictCount, 0);
    EXPECT_EQ(sorter.view.LinesStartingWith("  conflit ").size(), 0u);
  }
}

// Two cards of one camera model copied together: one name, one size, times a second
// apart in whole seconds as FAT cards keep them, and two different photos. Only their
// bytes tell them apart, and the second may never vanish in silence.
TEST(TakenNameInOneRun, SameSizeTwinsAreToldApartByTheirBytes) {
  TempDir tmp;
  const std::string src = tmp / "src";
  std::string a(100000, 'a'), b(100000, 'a');
  b[50000] = 'b';
  WriteFile(src + "/a/IMG_0001.JPG", a, LocalTime(2024, 5, 10));
  WriteFile(src + "/b/IMG_0001.JPG", b, LocalTime(2024, 5, 10) + 1);
  const std::string month = "/2024-05-01 tel= oppo/";
  for (const bool keep_both : {false, true}) {
    const std::string dst = tmp / (keep_both ? "both" : "one");
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(keep_both ? "keep both, " : "") + (round == 0 ? "first run" : "rerun"));
      Sorter sorter;
      sorter.state.Reset(0);
      {
        SortRun run(sorter.state, sorter.filter, sorter.view);
        run.KeepBoth(keep_both);
        run.SortFolder(src, dst);
      }
      EXPECT_EQ(sorter.state.FailedCount, 0);
      if (keep_both) {
        EXPECT_EQ(HeldBy(dst + month, {"IMG_0001.JPG", "IMG_0001 (2).JPG"}),
                  (std::vector<std::string>{a, b}));
        EXPECT_EQ(sorter.state.CopiedCount, round == 0 ? 2 : 0);
        EXPECT_EQ(sorter.state.ConflictCount, 0);
      } else {
        // Whichever came first holds the name; the other is named, on every run.
        EXPECT_EQ(TreeOf(dst).size(), 2u);
        EXPECT_EQ(sorter.state.CopiedCount, round == 0 ? 1 : 0);
        EXPECT_EQ(sorter.state.ConflictCount, 1);
        EXPECT_EQ(sorter.view.LinesStartingWith("  conflit ").size(), 1u);
      }
    }
  }
}

// Across runs, size and time are the quick check; whole seconds a little apart are not
// the same time where the destination keeps times to the nanosecond.
TEST(TakenNameAcrossRuns, WholeSecondsTwoSecondsApartOnAFineFileSystemAreAConflict) {
  TempDir tmp;
  const std::string src = tmp / "src", dst = tmp / "dst";
  const std::string month = dst + "/2024-05-01 tel= oppo/";
  WriteFile(month + "IMG_0001.JPG", std::string(1000, 'x'), LocalTime(2024, 5, 10));
  WriteFile(src + "/IMG_0001.JPG", std::string(1000, 'y'), LocalTime(2024, 5, 10) + 2);
  Sorter sorter;
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.state.ConflictCount, 1);
  EXPECT_EQ(sorter.state.CopiedCount, 0);
  EXPECT_EQ(ReadFile(month + "IMG_0001.JPG"), std::string(1000, 'x'));
}

// A hook that, as the copy is about to name `name` in `month`, gives that name to another
// file: "theirs".
platform::FaultHook TakenWhileCopied(const std::string& month, const std::string& name) {
  return [month, name](platform::Call call, std::string_view path) {
    if ((call == platform::Call::Link || call == platform::Call::RenameNoReplace ||
         call == platform::Call::LinkThenUnlink) &&
        path == name && !Exists(month + name))
      WriteFile(month + name, "theirs");
    return 0;
  };
}

// Another program gives the name to a different file while the copy is being made (or
// the file system takes the name for one the run did not expect it to): the copy is
// left out as for any taken name, and with keep both it takes the next number.
TEST(TakenNameDuringTheCopy, KeepBothTakesTheNextNumberAndNothingIsReplaced) {
  for (const bool keep_both : {false, true}) {
    SCOPED_TRACE(keep_both ? "keep both" : "a conflict");
    TempDir tmp;
    const std::string src = tmp / "src", dst = tmp / "dst";
    const std::string month = dst + "/2026-03-01 tel= oppo/";
    WriteFile(src + "/2026-03-15 a.jpg", "ours");
    platform::ScopedFaultHook faults(TakenWhileCopied(month, "2026-03-15 a.jpg"));
    Sorter sorter;
    sorter.state.Reset(0);
    {
      SortRun run(sorter.state, sorter.filter, sorter.view);
      run.KeepBoth(keep_both);
      run.SortFolder(src, dst);
    }
    faults.Restore();
    EXPECT_EQ(ReadFile(month + "2026-03-15 a.jpg"), "theirs");
    EXPECT_EQ(sorter.state.FailedCount, 0);
    if (keep_both) {
      EXPECT_EQ(ReadFile(month + "2026-03-15 a (2).jpg"), "ours");
      EXPECT_EQ(sorter.state.CopiedCount, 1);
      // The destination is shown as it was given; what the run adds to it, with the
      // system's separator.
      const std::string shown = dst + Native("/2026-03-01 tel= oppo/2026-03-15 a (2).jpg");
      EXPECT_EQ(sorter.view.LinesStartingWith("  copie 1  ==> " + shown).size(), 1u)
          << ::testing::PrintToString(sorter.view.lines);
    } else {
      EXPECT_EQ(TreeOf(dst).size(), 2u);
      EXPECT_EQ(sorter.state.ConflictCount, 1);
    }
  }
}

// The walk found "a.jpg" taken and "a (2).jpg" a folder; another program takes "a (3).jpg"
// before the copy names it. The search goes on past the number it had reached.
TEST(TakenNameDuringTheCopy, ANumberTakenMeanwhileGoesOnToTheNextNumber) {
  TempDir tmp;
  const std::string src = tmp / "src", dst = tmp / "dst";
  const std::string month = dst + "/2026-03-01 tel= oppo/";
  WriteFile(src + "/2026-03-15 a.jpg", "ours");
  WriteFile(month + "2026-03-15 a.jpg", "first");
  ASSERT_TRUE(std::filesystem::create_directories(month + "2026-03-15 a (2).jpg"));
  platform::ScopedFaultHook faults(TakenWhileCopied(month, "2026-03-15 a (3).jpg"));
  Sorter sorter;
  sorter.options = [](SortRun& run) { run.KeepBoth(true); };
  sorter.Run(src, dst);
  faults.Restore();
  EXPECT_EQ(ReadFile(month + "2026-03-15 a (3).jpg"), "theirs");
  EXPECT_EQ(ReadFile(month + "2026-03-15 a (4).jpg"), "ours");
  EXPECT_EQ(sorter.state.FailedCount, 0);
  EXPECT_EQ(sorter.state.CopiedCount, 1);
  const std::string shown = dst + Native("/2026-03-01 tel= oppo/2026-03-15 a (4).jpg");
  EXPECT_EQ(sorter.view.LinesStartingWith("  copie "),
            std::vector<std::string>{"  copie 1  ==> " + shown});
}

TEST(NumberedName, NumberGoesBeforeTheExtension) {
  EXPECT_EQ(NumberedName("IMG_0001.JPG", 2), "IMG_0001 (2).JPG");
  EXPECT_EQ(NumberedName("archive.tar.gz", 3), "archive.tar (3).gz");
  EXPECT_EQ(NumberedName("README", 2), "README (2)");
  EXPECT_EQ(NumberedName(".hidden", 2), ".hidden (2)");
}

// Sizes and the first bytes first, then times, and the rest of the bytes only when
// those leave it open. Times less than 2 s apart agree only where the destination keeps
// times that coarsely.
TEST(CompareWithTaken, SizeStartAndTimeDecideAndTheRestIsReadOnlyWhenTimesDiffer) {
  TempDir tmp;
  platform::Folder folder;
  ASSERT_EQ(platform::OpenFolder(tmp.path(), folder), 0);
  int reads = 0;
  const platform::ScopedFaultHook faults([&reads](platform::Call call, std::string_view) {
    reads += call == platform::Call::Compare ? 1 : 0;
    return 0;
  });
  const std::time_t t = LocalTime(2026, 3, 10);
  constexpr int64_t kFine = 1, kFat = 2'000'000'000;
  // Two photos that differ only past the sample: what the quick check cannot see.
  const std::string head(platform::kSampleBytes, 'h');
  const std::string late_a = head + "tail a", late_b = head + "tail b";
  const struct {
    const char* name;
    std::string a, b;
    std::time_t ta, tb;
    int64_t step;
    bool same;
    int reads;  // the sample, then the whole files
    bool asked;
  } cases[] = {
      {"same bytes and time", "abc", "abc", t, t, kFine, true, 1, false},
      {"other size", "abc", "abcd", t, t, kFine, false, 1, false},
      {"same size and time, other first bytes", "abc", "abd", t, t, kFine, false, 1, false},
      {"same size, time and first bytes: taken as a copy", late_a, late_b, t, t, kFine, true, 1, false},
      {"same size and start, other time, same bytes", "abc", "abc", t, t + 60, kFine, true, 2, false},
      {"same size and start, other time, other bytes", late_a, late_b, t, t + 60, kFine, false, 2, false},
      {"other first bytes, other time", "abc", "abd", t, t + 60, kFine, false, 1, false},
      {"whole seconds 1 s apart where times are kept whole", late_a, late_b, t + 1, t, kFine, false, 2, true},
      {"whole seconds 1 s apart on FAT, an earlier copy", "abc", "abc", t + 1, t, kFat, true, 1, true},
      {"whole seconds 1 s apart on FAT, other first bytes", "abc", "abd", t + 1, t, kFat, false, 1, false},
      {"whole seconds 2 s apart on FAT", late_a, late_b, t + 2, t, kFat, false, 2, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    WriteFile(tmp / "a", row.a, row.ta);
    WriteFile(tmp / "b", row.b, row.tb);
    reads = 0;
    int asked = 0;
    bool same = !row.same;
    ASSERT_EQ(CompareWithTaken(folder, "a", folder, "b", [&] { return ++asked, row.step; }, same), 0);
    EXPECT_EQ(same, row.same);
    EXPECT_EQ(reads, row.reads);
    // The step costs a probe of the destination: asked only when nothing else decides.
    EXPECT_EQ(asked > 0, row.asked);
  }
}

// What the destination's file system does with a time, asked of the real thing: the
// system's disk keeps times finely (every nanosecond, or 100 ns on NTFS), and the probe
// leaves nothing behind.
TEST(TimeStep, TheSystemDiskKeepsTimesFinely) {
#ifdef _WIN32
  constexpr int64_t kSystemDiskStep = 100;
#else
  constexpr int64_t kSystemDiskStep = 1;
#endif
  // And the steps of the file systems that keep less.
  EXPECT_EQ(TimeStepOf(kEveryDigitNs - 1'123'456'789), 2'000'000'000);  // FAT, rounded down
  EXPECT_EQ(TimeStepOf(kEveryDigitNs + 876'543'211), 2'000'000'000);    // FAT, rounded up
  EXPECT_EQ(TimeStepOf(kEveryDigitNs - 123'456'789), 1'000'000'000);    // whole seconds
  EXPECT_EQ(TimeStepOf(kEveryDigitNs - 3'456'789), 10'000'000);         // exFAT
  EXPECT_EQ(TimeStepOf(kEveryDigitNs - 89), 100);                       // NTFS

  TempDir tmp;
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed temporary" : "hidden temporary");
    const platform::ScopedFaultHook faults([unnamed](platform::Call call, std::string_view) {
      return !unnamed && call == platform::Call::TempFile ? EOPNOTSUPP : 0;
    });
    platform::Folder folder;
    ASSERT_EQ(platform::OpenFolder(tmp.path(), folder), 0);
    int64_t stored = 0;
    ASSERT_EQ(platform::StoreTime(folder, kEveryDigitNs, stored), 0);
    EXPECT_EQ(TimeStepOf(stored), kSystemDiskStep);
    EXPECT_TRUE(TreeOf(tmp.path()).empty());
  }
}

}  // namespace

namespace {

// What a run did with a name taken: its lines, its counts, its checksum lines, and what
// the month folder holds.
struct TakenOutcome {
  std::vector<std::string> lines;
  int32_t copied, already_there, conflicts, failed;
  std::vector<std::string> checksums;
  std::vector<std::string> held;

  bool operator==(const TakenOutcome&) const = default;
};

void PrintTo(const TakenOutcome& o, std::ostream* out) {
  *out << ::testing::PrintToString(o.lines) << " copied " << o.copied << " there "
       << o.already_there << " conflicts " << o.conflicts << " failed " << o.failed << " "
       << ::testing::PrintToString(o.checksums) << " " << ::testing::PrintToString(o.held);
}

}  // namespace

// A name found taken by the look before the copy, and one taken by another program
// between that look and the copy's rename, are judged alike: the same file is already
// there, another one is a conflict, or with keep both the next number; a verified run
// proves the same file by all its bytes and notes its checksum either way.
TEST(TakenNameDuringTheCopy, JudgedAsANameFoundTakenBeforeTheCopy) {
  const std::time_t when = LocalTime(2026, 3, 15);
  const std::string name = "2026-03-15 a.jpg";
  const struct {
    const char* label;
    std::string theirs;
    std::time_t time;
  } held[] = {
      {"the same file", "ours", when},
      {"the same bytes, another time", "ours", when + 3600},
      {"another file of that length and time", "ouch", when},
      {"another file", "theirs", when},
  };
  for (const bool verify : {false, true}) {
    for (const bool keep_both : {false, true}) {
      for (const auto& h : held) {
        SCOPED_TRACE(std::string(h.label) + (verify ? ", verified" : "") +
                     (keep_both ? ", keep both" : ""));
        TempDir tmp;
        const std::string src = tmp / "src", dst = tmp / "dst";
        const std::string month = dst + kMonth;
        WriteFile(src + "/" + name, "ours", when);
        const auto run = [&](bool meanwhile) {
          std::filesystem::remove_all(dst);
          if (!meanwhile) WriteFile(month + name, h.theirs, h.time);
          platform::ScopedFaultHook faults([&](platform::Call call, std::string_view path) {
            if (meanwhile &&
                (call == platform::Call::Link || call == platform::Call::RenameNoReplace ||
                 call == platform::Call::LinkThenUnlink) &&
                path == name && !Exists(month + name))
              WriteFile(month + name, h.theirs, h.time);
            return 0;
          });
          SayingSorter sorter;
          std::vector<std::string> checksums;
          sorter.options = [&](SortRun& r) {
            r.KeepBoth(keep_both);
            if (verify) r.Verify(&checksums);
          };
          sorter.Run(src, dst);
          faults.Restore();
          std::vector<std::string> files;
          for (const std::string& file : TreeOf(month)) files.push_back(file + ": " + ReadFile(month + file));
          return TakenOutcome{sorter.view.lines,          sorter.state.CopiedCount,
                              sorter.state.AlreadyThereCount, sorter.state.ConflictCount,
                              sorter.state.FailedCount,   checksums,
                              files};
        };
        const TakenOutcome before_the_copy = run(false);
        const TakenOutcome meanwhile = run(true);
        EXPECT_EQ(meanwhile, before_the_copy);
        const bool same = h.theirs == "ours";
        EXPECT_EQ(before_the_copy.already_there, same ? 1 : 0);
        EXPECT_EQ(before_the_copy.conflicts, !same && !keep_both ? 1 : 0);
        EXPECT_EQ(before_the_copy.copied, !same && keep_both ? 1 : 0);
        EXPECT_EQ(before_the_copy.checksums.size(), verify && (same || keep_both) ? 1u : 0u);
      }
    }
  }
}
