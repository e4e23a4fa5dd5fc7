// SPDX-License-Identifier: GPL-3.0-or-later
// Photos that look alike to a quick glance: one name, one size, one time (a camera whose
// clock was reset, fixed-size raw files, a counter that restarted), or names that differ
// only in letter case on a card that takes them for one. None may be taken for another,
// on the system disk or on an exFAT card, in a run or in its forecast.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform.h"
#include "RunDriver.h"
#include "mounted_image.h"
#include "test_support.h"
#include "whole_run.h"

namespace {

namespace fs = std::filesystem;

// A photo of `size` bytes that starts with `head`, so that two of them differ where the
// quick check looks, or (same head) only past it.
std::string Photo(const std::string& head, std::size_t size, char fill) {
  std::string bytes = head;
  bytes.resize(size, fill);
  return bytes;
}

// Sets the last-write time to the nanosecond.
void SetTime(const std::string& path, std::time_t seconds, long nanoseconds) {
  const timespec when[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), when, 0), 0) << path;
}

// Every file below `root` by its path relative to it, with what it holds.
std::map<std::string, std::string> FilesBelow(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), root).string()] = ReadFile(entry.path().string());
  }
  return files;
}

struct Outcome {
  RunState state;
  RecordingView view;
  int32_t Copied() const { return state.CopiedCount; }
};

// The line a run would say for the line a forecast says.
std::string AsRun(std::string line) {
  for (const auto& [forecast, run] : {std::pair<std::string, std::string>{"  copierait ", "  copie "},
                                      {"  échec prévu ", "  échec "},
                                      {"  conflit prévu ", "  conflit "}}) {
    if (line.starts_with(forecast)) return run + line.substr(forecast.size());
  }
  return line;
}

class Lookalikes : public DiskTest {
 protected:
  struct Options {
    std::string suffix = "tel= oppo";
    bool keep_both = false;
    bool skip_sorted = false;
    bool dry = false;
  };
  // One whole run from `source`, as the front ends make it.
  void Run(const std::string& source, const Options& options, Outcome& outcome) {
    RunParams params = WholeRunParams(source, dst);
    params.suffix = options.suffix;
    params.keep_both = options.keep_both;
    params.skip_sorted = options.skip_sorted;
    params.dry_run = options.dry;
    WholeRun(params, outcome.state, outcome.view);
  }
  // The forecast, then the run: the same lines, word for word but for the forecast's
  // own words, and the same counts.
  void ForecastThenRun(const std::string& source, Options options, Outcome& run) {
    Outcome forecast;
    options.dry = true;
    Run(source, options, forecast);
    options.dry = false;
    Run(source, options, run);
    std::vector<std::string> said;
    std::transform(forecast.view.lines.begin(), forecast.view.lines.end(),
                   std::back_inserter(said), AsRun);
    EXPECT_EQ(said, run.view.lines);
    EXPECT_EQ(forecast.state.CopiedCount, run.state.CopiedCount);
    EXPECT_EQ(forecast.state.FailedCount, run.state.FailedCount);
    EXPECT_EQ(forecast.state.ConflictCount, run.state.ConflictCount);
    EXPECT_EQ(forecast.state.AlreadyThereCount, run.state.AlreadyThereCount);
  }
};

INSTANTIATE_TEST_SUITE_P(Disks, Lookalikes, ::testing::Values(Disk::SystemDisk, Disk::ExFat),
                         DiskName);

// Two cards of cameras whose clocks were reset: every photo at 2000-01-01 noon, and
// fixed-size files. The second card's photo is named on every run, or kept beside the
// first, or copied into its own month; never counted as already there.
TEST_P(Lookalikes, ASecondCardsPhotoWithTheFirstsNameSizeAndTimeIsNeverTakenForIt) {
  const std::time_t reset = LocalTime(2000, 1, 1);
  const std::string first = Photo("first card's photo", 100000, 'x');
  const std::string second = Photo("second card's photo", 100000, 'x');
  WriteFile(tmp / "card1/DCIM/IMG_0001.JPG", first, reset);
  WriteFile(tmp / "card2/DCIM/IMG_0001.JPG", second, reset);
  const std::string kept = "2000-01-01 tel= oppo/IMG_0001.JPG";
  const struct {
    const char* name;
    Options options;
    std::map<std::string, std::string> files;  // what the destination holds after
  } cases[] = {
      {"a conflict", {}, {{kept, first}}},
      {"keep both", {.keep_both = true}, {{kept, first}, {"2000-01-01 tel= oppo/IMG_0001 (2).JPG", second}}},
      {"skip sorted, another suffix", {.suffix = "carte 2", .skip_sorted = true},
       {{kept, first}, {"2000-01-01 carte 2/IMG_0001.JPG", second}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    fs::remove_all(dst);
    fs::create_directory(dst);
    Outcome sorted;
    Run(tmp / "card1", {}, sorted);
    ASSERT_EQ(sorted.Copied(), 1);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "the second card" : "the same command again");
      Outcome outcome;
      Run(tmp / "card2", row.options, outcome);
      EXPECT_EQ(FilesBelow(dst), row.files);
      EXPECT_EQ(outcome.state.FailedCount, 0);
      if (row.files.size() == 1) {
        EXPECT_EQ(outcome.state.ConflictCount, 1);
        EXPECT_EQ(outcome.view.LinesStartingWith("  conflit 1  ==> ").size(), 1u);
      } else {
        EXPECT_EQ(outcome.state.ConflictCount, 0);
        EXPECT_EQ(outcome.Copied(), round == 0 ? 1 : 0);
        EXPECT_EQ(outcome.state.AlreadyThereCount, round == 0 ? 0 : 1);
      }
    }
  }
}

class CaseBlindCard : public Lookalikes {};
INSTANTIATE_TEST_SUITE_P(Disks, CaseBlindCard, ::testing::Values(Disk::ExFat),
                         [](const auto&) { return std::string("ExFat"); });

// exFAT's up-case table covers every letter of Unicode: Фото and фото are one name there.
// Photos of one size, taken in one second, big enough that the first is still being
// written when the walk meets its twin.
TEST_P(CaseBlindCard, NamesThatDifferInCaseBeyondLatin1AreOneNameAndTwoPhotos) {
  const std::time_t when = LocalTime(2026, 3, 10);
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"Фото.jpg", "фото.jpg"}, {"Ωmega.jpg", "ωmega.jpg"}, {"Łąka.jpg", "łąka.jpg"}};
  std::map<std::string, std::string> photos;
  for (const auto& [upper, lower] : pairs) {
    for (const std::string& name : {upper, lower}) {
      photos[name] = Photo(name, 4 << 20, 'p');
      WriteFile(tmp / ("src/" + name), photos[name], when);
    }
  }
  const std::string month = "2026-03-01 tel= oppo/";
  for (const bool keep_both : {false, true}) {
    SCOPED_TRACE(keep_both ? "keep both" : "a conflict");
    fs::remove_all(dst);
    fs::create_directory(dst);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "first run" : "the same command again");
      Outcome run;
      ForecastThenRun(tmp / "src", {.keep_both = keep_both}, run);
      EXPECT_EQ(run.state.FailedCount, 0);
      EXPECT_EQ(run.Copied(), round > 0 ? 0 : keep_both ? 6 : 3);
      EXPECT_EQ(run.state.ConflictCount, keep_both ? 0 : 3);
      // Every file on the card holds the photo of its name, or of its twin's under a
      // number, and each photo is there once at most.
      const auto files = FilesBelow(dst);
      EXPECT_EQ(files.size(), keep_both ? 6u : 3u);
      std::vector<std::string> held;
      for (const auto& [path, bytes] : files) {
        std::string name = path.substr(month.size());
        if (const std::size_t mark = name.find(" (2)"); mark != std::string::npos) name.erase(mark, 4);
        ASSERT_TRUE(photos.count(name) != 0 && photos[name] == bytes) << path;
        held.push_back(name);
      }
      std::sort(held.begin(), held.end());
      EXPECT_EQ(std::adjacent_find(held.begin(), held.end()), held.end());
    }
  }
}

// What the forecast learns of a card, as the run does: its one-second step for times,
// and the names it cannot store.
TEST_P(CaseBlindCard, TheForecastSaysWhatTheRunDoesOnTheCard) {
  const std::time_t when = LocalTime(2026, 3, 10);
  // The same first bytes and size, half a second apart: the card keeps whole seconds, so
  // the quick check takes it for the copy it holds.
  const std::string earlier = Photo("IMG_0001", 200000, 'a');
  std::string later = earlier;
  later.back() = 'b';
  WriteFile(tmp / "src/IMG_0001.JPG", later);
  SetTime(tmp / "src/IMG_0001.JPG", when, 500'000'000);
  const struct {
    const char* name;
    const char* held;  // where the card holds the earlier photo
    Options options;
    int already, failed, copied;
  } cases[] = {
      {"half a second apart", "2026-03-01 tel= oppo", {}, 1, 0, 0},
      {"half a second apart, sorted elsewhere", "2026-03-01 autre", {.skip_sorted = true}, 1, 0, 0},
      {"a suffix the card cannot store", "2026-03-01 autre", {.suffix = "tel: oppo"}, 0, 1, 0},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    fs::remove_all(dst);
    WriteFile(dst + "/" + row.held + "/IMG_0001.JPG", earlier, when);
    Outcome run;
    ForecastThenRun(tmp / "src", row.options, run);
    EXPECT_EQ(run.state.AlreadyThereCount, row.already);
    EXPECT_EQ(run.state.FailedCount, row.failed);
    EXPECT_EQ(run.Copied(), row.copied);
    EXPECT_EQ(FilesBelow(dst).size(), 1u);
  }
}

}  // namespace
