// SPDX-License-Identifier: GPL-3.0-or-later
// A forecast says what the run then does: for each way a file can meet the destination,
// the dry run's lines are the run's, word for word but for the forecast's own words.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mounted_image.h"
#include "run_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kFebruary = "2026-02-01 tel= oppo";
// Every file's name starts with it, so that its month is March; left out of the outcomes.
const std::string kDate = "2026-03-15 ";

// The line a run says for the line its forecast says.
std::string AsRun(const std::string& line) {
  static const std::pair<std::string, std::string> kWords[] = {
      {"  copierait ", "  copie "}, {"  échec prévu ", "  échec "}, {"  conflit prévu ", "  conflit "}};
  for (const auto& [forecast, run] : kWords) {
    if (line.starts_with(forecast)) return run + line.substr(forecast.size());
  }
  return line;
}

// The forecast's lines are the run's, but for its own words, and so are its counts.
void ExpectSaysWhatTheRunDid(const Sorter& forecast, const Sorter& done) {
  std::vector<std::string> said;
  std::transform(forecast.view.lines.begin(), forecast.view.lines.end(), std::back_inserter(said),
                 AsRun);
  EXPECT_EQ(said, done.view.lines);
  EXPECT_EQ(forecast.state.CopiedCount, done.state.CopiedCount);
  EXPECT_EQ(forecast.state.FailedCount, done.state.FailedCount);
  EXPECT_EQ(forecast.state.ConflictCount, done.state.ConflictCount);
  EXPECT_EQ(forecast.state.AlreadyThereCount, done.state.AlreadyThereCount);
}

// What became of each file, whatever the order the walk met them in: "copie ==> PATH",
// the path relative to the destination and without its file's date.
std::vector<std::string> Outcomes(const std::vector<std::string>& lines, const std::string& dst) {
  std::vector<std::string> outcomes;
  for (const std::string& line : lines) {
    const std::size_t arrow = line.find("  ==> ");
    if (line.starts_with("SourceFile") || arrow == std::string::npos) continue;
    const std::size_t number = line.find_last_of(' ', arrow - 1);
    std::string target = line.substr(arrow + 6);
    target = target.substr(0, target.find("  ("));
    if (target.starts_with(dst + "/")) target.erase(0, dst.size() + 1);
    if (const std::size_t date = target.find(kDate); date != std::string::npos)
      target.erase(date, kDate.size());
    outcomes.push_back(line.substr(2, number - 2) + " ==> " + target);
  }
  std::sort(outcomes.begin(), outcomes.end());
  return outcomes;
}

class Forecast : public DiskTest {
 protected:
  std::string src = tmp / "src";
};

INSTANTIATE_TEST_SUITE_P(Disks, Forecast, ::testing::Values(Disk::SystemDisk, Disk::ExFat),
                         DiskName);

struct Case {
  const char* name;
  std::map<std::string, std::string> sources;      // path under the source: bytes
  std::map<std::string, std::string> destination;  // under the destination; "/" ends a folder
  bool keep_both = false;
  bool skip_sorted = false;  // the destination's files are its sorted index
  std::vector<std::string> outcomes;
  std::vector<std::string> case_blind_outcomes = {};  // where the disk folds case, if other
};

}  // namespace

TEST_P(Forecast, SaysWhatTheRunDoesForEveryWayAFileMeetsTheDestination) {
  const std::time_t when = LocalTime(2026, 3, 15);
  const std::string m = kMarch + "/";
  const Case cases[] = {
      {"a new file", {{"a.jpg", "A"}}, {}, false, false, {"copie ==> " + m + "a.jpg"}},
      {"the same file there", {{"a.jpg", "A"}}, {{m + "a.jpg", "A"}}, false, false,
       {"déjà présent ==> " + m + "a.jpg"}},
      {"another file under its name", {{"a.jpg", "A"}}, {{m + "a.jpg", "B"}}, false, false,
       {"conflit ==> " + m + "a.jpg"}},
      {"keep both, the same file under (2)", {{"a.jpg", "A"}},
       {{m + "a.jpg", "B"}, {m + "a (2).jpg", "A"}}, true, false,
       {"déjà présent ==> " + m + "a (2).jpg"}},
      {"keep both, another file under (2)", {{"a.jpg", "A"}},
       {{m + "a.jpg", "B"}, {m + "a (2).jpg", "C"}}, true, false, {"copie ==> " + m + "a (3).jpg"}},
      {"keep both, a folder under (2)", {{"a.jpg", "A"}}, {{m + "a.jpg", "B"}, {m + "a (2).jpg/", ""}},
       true, false, {"copie ==> " + m + "a (3).jpg"}},
      {"a folder in the way", {{"a.jpg", "A"}}, {{m + "a.jpg/", ""}}, true, false,
       {"échec ==> " + m + "a.jpg"}},
      {"a file where the month folder goes", {{"a.jpg", "A"}}, {{kMarch, "not a folder"}}, false,
       false, {"échec ==> " + m + "a.jpg"}},
      {"sorted into another month", {{"a.jpg", "A"}}, {{kFebruary + "/a.jpg", "A"}}, false, true,
       {"déjà trié ==> " + kFebruary + "/a.jpg"}},
      {"another photo of that name in another month", {{"a.jpg", "A"}},
       {{kFebruary + "/a.jpg", "B"}}, false, true, {"copie ==> " + m + "a.jpg"}},
      {"two sources, one name", {{"x/a.jpg", "A"}, {"y/a.jpg", "B"}}, {}, false, false,
       {"conflit ==> " + m + "a.jpg", "copie ==> " + m + "a.jpg"}},
      {"two sources, one name, keep both", {{"x/a.jpg", "A"}, {"y/a.jpg", "B"}}, {}, true, false,
       {"copie ==> " + m + "a (2).jpg", "copie ==> " + m + "a.jpg"}},
      {"two sources, one file", {{"x/a.jpg", "A"}, {"y/a.jpg", "A"}}, {}, false, false,
       {"copie ==> " + m + "a.jpg", "déjà présent ==> " + m + "a.jpg"}},
      {"names that differ in case", {{"x/a.jpg", "A"}, {"y/A.jpg", "B"}}, {}, false, false,
       {"copie ==> " + m + "A.jpg", "copie ==> " + m + "a.jpg"},
       {"conflit ==> " + m + "?.jpg", "copie ==> " + m + "?.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(src);
    fs::remove_all(dst);
    fs::create_directories(dst);
    for (const auto& [path, bytes] : c.sources) WriteFile(src + "/" + kDate + path, bytes, when);
    SortedIndex index;
    for (const auto& [path, bytes] : c.destination) {
      // Every name under the destination starts with its month folder: the file's name
      // gets the date the source's has.
      const std::size_t slash = path.find('/');
      const std::string at = slash == std::string::npos
                                 ? dst + "/" + path
                                 : dst + "/" + path.substr(0, slash + 1) + kDate +
                                       path.substr(slash + 1);
      if (at.ends_with("/")) {
        fs::create_directories(at);
      } else {
        WriteFile(at, bytes, when);
        if (slash != std::string::npos) index.Add(path.substr(0, slash), at.substr(at.rfind('/') + 1));
      }
    }
    index.Seal();
    const auto run = [&](SortRun::Mode mode) {
      auto sorter = std::make_unique<SayingSorter>();
      sorter->mode = mode;
      sorter->options = [&](SortRun& r) {
        r.KeepBoth(c.keep_both);
        if (c.skip_sorted) r.SkipSorted(&index);
      };
      sorter->Run(src, dst);
      return sorter;
    };
    const auto forecast = run(SortRun::Mode::Dry);
    const auto done = run(SortRun::Mode::Copy);
    ExpectSaysWhatTheRunDid(*forecast, *done);
    std::vector<std::string> outcomes = Outcomes(done->view.lines, dst);
    if (GetParam() == Disk::ExFat && !c.case_blind_outcomes.empty()) {
      // Whichever of the two the walk met first holds the name.
      for (std::string& outcome : outcomes) {
        if (outcome.ends_with("a.jpg") || outcome.ends_with("A.jpg")) outcome[outcome.size() - 5] = '?';
      }
      std::sort(outcomes.begin(), outcomes.end());
      EXPECT_EQ(outcomes, c.case_blind_outcomes);
    } else {
      EXPECT_EQ(outcomes, c.outcomes);
    }
  }
}

// A card folds letter case with its own table, which need not be the whole of Unicode's:
// the forecast asks the card whether two names meet, as the run meets them.
TEST_P(Forecast, NamesMeetInTheForecastOnlyWhereTheyMeetOnTheDisk) {
  const std::pair<std::string, std::string> pairs[] = {
      {"ǅ", "ǆ"},  {"Ꭰ", "ꭰ"}, {"𐐀", "𐐨"},  // titlecase, Cherokee, Deseret
      {"ſ", "s"},  {"ı", "I"}, {"µ", "μ"},   // long s, dotless i, micro sign and mu
  };
  const std::time_t when = LocalTime(2026, 3, 15);
  for (const auto& [first, second] : pairs) {
    WriteFile(src + "/x/" + kDate + first + ".jpg", "first " + first, when);
    WriteFile(src + "/y/" + kDate + second + ".jpg", "second " + second, when);
  }
  const auto run = [&](SortRun::Mode mode) {
    auto sorter = std::make_unique<SayingSorter>();
    sorter->mode = mode;
    sorter->Run(src, dst);
    return sorter;
  };
  const auto forecast = run(SortRun::Mode::Dry);
  EXPECT_EQ(TreeOf(dst), std::vector<std::string>{});  // the card was asked, and kept nothing
  const auto done = run(SortRun::Mode::Copy);
  ExpectSaysWhatTheRunDid(*forecast, *done);
  EXPECT_EQ(done->state.FailedCount, 0);
}

namespace {

// Every path under `root` with, for a file, its length and last-write time: what a dry
// run must leave as it found it.
std::vector<std::string> ListingOf(const std::string& root) {
  std::vector<std::string> listing;
  for (const std::string& path : TreeOf(root)) {
    if (path.ends_with("/")) {
      listing.push_back(path);
    } else {
      const std::string at = root + "/" + path;
      listing.push_back(path + " " + std::to_string(fs::file_size(PathOf(at))) + " " +
                        std::to_string(MTime(at)));
    }
  }
  return listing;
}

}  // namespace

// A dry run asks the destination what only its file system knows (its time step, the
// names it refuses, whether two names meet) and creates nothing that stays: not a month
// folder, not a probe, into an empty destination or one with month folders.
TEST_P(Forecast, LeavesTheDestinationAsItFoundIt) {
  const std::time_t when = LocalTime(2026, 3, 15);
  const std::string february = dst + "/" + kFebruary + "/";
  WriteFile(february + "2026-02-10 b.jpg", "B", LocalTime(2026, 2, 10));
  // Its name, size and start are the source's, not its time: the time step is asked.
  WriteFile(dst + "/" + kMarch + "/" + kDate + "same start.jpg", "S", when + 1);
  WriteFile(src + "/" + kDate + "same start.jpg", "S", when);
  WriteFile(src + "/x/" + kDate + "a.jpg", "A", when);
  WriteFile(src + "/y/" + kDate + "A.jpg", "other A", when);  // names that differ in case
  WriteFile(src + "/" + kDate + "été: deux.jpg", "E", when);  // a name the card may refuse
  WriteFile(src + "/2026-04-02 new month.jpg", "N", LocalTime(2026, 4, 2));
  for (const bool verify : {false, true}) {
    for (const bool keep_both : {false, true}) {
      SCOPED_TRACE(std::string(verify ? "verify" : "") + (keep_both ? " keep both" : ""));
      const std::vector<std::string> before = ListingOf(dst);
      SayingSorter forecast;
      forecast.mode = SortRun::Mode::Dry;
      std::vector<std::string> checksums;
      forecast.options = [&](SortRun& r) {
        r.KeepBoth(keep_both);
        if (verify) r.Verify(&checksums);
      };
      forecast.Run(src, dst);
      EXPECT_GT(forecast.state.CopiedCount, 0);
      EXPECT_EQ(ListingOf(dst), before);
      EXPECT_EQ(checksums, std::vector<std::string>{});
    }
  }
  // A destination yet to be made stays unmade.
  const std::string missing = tmp / "missing";
  SayingSorter forecast;
  forecast.mode = SortRun::Mode::Dry;
  forecast.Run(src, missing);
  EXPECT_FALSE(Exists(missing));
}
