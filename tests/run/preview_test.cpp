// SPDX-License-Identifier: GPL-3.0-or-later
// A dry run's table, month folder by month folder, is what the run then does in each:
// the same files copied, found there, in conflict or failing, under the same names.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "MonthPreview.h"
#include "RunDriver.h"
#include "mounted_image.h"
#include "test_support.h"
#include "whole_run.h"

namespace {

namespace fs = std::filesystem;

// What the run did in each month folder: each file's name and what became of it, in
// the order of the walk, told in the forecast's words.
using Done = std::map<std::string, std::vector<std::pair<std::string, RunEvent::Kind>>>;

// Keeps each event about a file in a month folder of `dst`.
class MonthsView final : public SortView {
 public:
  explicit MonthsView(std::string dst) : prefix_(std::move(dst) + "/") {}
  Done done;

  void Tell(const RunEvent& event) override {
    using Kind = RunEvent::Kind;
    static const std::map<Kind, Kind> kAsForecast = {
        {Kind::Copied, Kind::WouldCopy},         {Kind::AlreadyThere, Kind::AlreadyThere},
        {Kind::SortedElsewhere, Kind::SortedElsewhere}, {Kind::Conflict, Kind::WouldConflict},
        {Kind::Failed, Kind::WouldFail}};
    const auto kind = kAsForecast.find(event.kind);
    const std::string path(event.path);
    if (kind == kAsForecast.end() || !path.starts_with(prefix_)) return;
    const std::size_t slash = path.find('/', prefix_.size());
    // A file sorted already belongs to the month the run leaves it out of.
    const std::string month = event.kind == Kind::SortedElsewhere
                                  ? std::string(event.month)
                                  : path.substr(prefix_.size(), slash - prefix_.size());
    done[month].emplace_back(path.substr(path.rfind('/') + 1), kind->second);
  }
  void ShowProcessed(int32_t) override {}
  void ShowCopied(int32_t) override {}
  const std::string& SuffixText() override { return suffix_; }
  void PumpEvents() override {}
  bool SaysAlreadyThere() const override { return true; }
  void ExtensionAdded(const std::string&, std::size_t) override {}

 private:
  std::string prefix_;
  std::string suffix_ = "tel= oppo";
};

class PreviewTest : public DiskTest {
 protected:
  // Three months of a phone: January new, February partly sorted already, March with a
  // conflict and a folder in the way of a photo. December holds a January photo that
  // an earlier run sorted by its file time.
  void MakeTree() {
    fs::remove_all(src);
    for (const fs::directory_entry& entry : fs::directory_iterator(dst)) fs::remove_all(entry);
    WriteFile(src + "/DCIM/2026-01-05 a.jpg", "january a");
    WriteFile(src + "/DCIM/2026-01-06 b.jpg", "january bb");
    WriteFile(src + "/DCIM/2026-02-03 c.jpg", "february c");
    WriteFile(src + "/DCIM/2026-02-04 d.jpg", "february dddd");
    WriteFile(src + "/DCIM/2026-03-04 e.jpg", "march e");
    WriteFile(src + "/DCIM/2026-03-07 g.jpg", "march g");
    WriteFile(dst + "/2026-02-01 tel= oppo/2026-02-03 c.jpg", "february c");
    WriteFile(dst + "/2026-03-01 tel= oppo/2026-03-04 e.jpg", "another e");
    fs::create_directories(dst + "/2026-03-01 tel= oppo/2026-03-07 g.jpg");
    WriteFile(dst + "/2025-12-01 tel= oppo/2026-01-05 a.jpg", "january a");
  }

  RunOutcome Run(bool dry, bool keep_both, bool skip_sorted, SortView& view) {
    RunParams params = WholeRunParams(src, dst);
    params.dry_run = dry;
    params.keep_both = keep_both;
    params.skip_sorted = skip_sorted;
    RunState state;
    FilterState filter;
    ParseFilter("", filter);
    RunDriver run(params, state, filter, view);
    EXPECT_FALSE(run.Start());
    run.Walk();
    return run.Finish();
  }

  std::string src = tmp / "src";
};

INSTANTIATE_TEST_SUITE_P(Disks, PreviewTest,
                         ::testing::Values(Disk::SystemDisk, Disk::ExFat), DiskName);

}  // namespace

TEST_P(PreviewTest, EachMonthOfTheForecastIsWhatTheRunThenDoesThere) {
  for (const bool keep_both : {false, true}) {
    for (const bool skip_sorted : {false, true}) {
      SCOPED_TRACE(std::string(keep_both ? "keep both" : "") + (skip_sorted ? " skip sorted" : ""));
      MakeTree();
      RecordingView shown;
      const MonthPreview preview = Run(true, keep_both, skip_sorted, shown).preview;
      MonthsView run_view(dst);
      EXPECT_TRUE(Run(false, keep_both, skip_sorted, run_view).preview.months.empty());
      Done forecast;
      MonthRow sum;
      for (const MonthRow& row : preview.months) {
        SCOPED_TRACE(row.folder);
        int32_t copied = 0, there = 0, elsewhere = 0, conflicts = 0, failed = 0;
        uint64_t bytes = 0;
        for (const PreviewFile& file : row.files) {
          forecast[row.folder].emplace_back(file.name, file.kind);
          if (file.kind == RunEvent::Kind::WouldCopy) {
            ++copied;
            bytes += fs::file_size(dst + "/" + row.folder + "/" + file.name);
          }
          there += file.kind == RunEvent::Kind::AlreadyThere;
          elsewhere += file.kind == RunEvent::Kind::SortedElsewhere;
          conflicts += file.kind == RunEvent::Kind::WouldConflict;
          failed += file.kind == RunEvent::Kind::WouldFail;
        }
        EXPECT_EQ(row.to_copy, copied);
        EXPECT_EQ(row.bytes, bytes);
        EXPECT_EQ(row.already_there, there);
        EXPECT_EQ(row.sorted_elsewhere, elsewhere);
        EXPECT_EQ(row.conflicts, conflicts);
        EXPECT_EQ(row.refused, failed);
        EXPECT_EQ(row.exists, row.folder != "2026-01-01 tel= oppo");
        sum.to_copy += row.to_copy;
        sum.conflicts += row.conflicts;
      }
      EXPECT_EQ(forecast, run_view.done);
      EXPECT_EQ(preview.totals.to_copy, sum.to_copy);
      EXPECT_EQ(preview.totals.conflicts, sum.conflicts);
      // The months of the card, in the order of their names; the January photo sorted
      // into December already counts in January, where the run leaves it out.
      std::vector<std::string> folders;
      for (const MonthRow& row : preview.months) folders.push_back(row.folder);
      const std::vector<std::string> expected = {"2026-01-01 tel= oppo", "2026-02-01 tel= oppo",
                                                 "2026-03-01 tel= oppo"};
      EXPECT_EQ(folders, expected);
      EXPECT_EQ(preview.months[0].sorted_elsewhere, skip_sorted ? 1 : 0);
      EXPECT_EQ(preview.totals.to_copy, (skip_sorted ? 2 : 3) + (keep_both ? 1 : 0));
      EXPECT_EQ(preview.totals.conflicts, keep_both ? 0 : 1);
      EXPECT_EQ(preview.totals.refused, 1);
      EXPECT_EQ(preview.totals.already_there, 1);
      EXPECT_GE(preview.space_needed, preview.totals.bytes);
      EXPECT_TRUE(preview.space_free.has_value());
    }
  }
}

TEST(Preview, MonthsComeFromTheCaptureDatesWhenTheRunReadsThem) {
  TempDir tmp;
  const std::string src = tmp / "src";
  // Downloaded today: the file time says this month, the EXIF block February 2013.
  WriteFile(src + "/test1.jpg", ReadFile(std::string(TRIMAGOR_TEST_DATA) + "/exif/test1.jpg"));
  for (const bool capture_dates : {false, true}) {
    RunParams params = WholeRunParams(src, tmp / "dst");
    params.dry_run = true;
    params.capture_dates = capture_dates;
    RunState state;
    FilterState filter;
    ParseFilter("", filter);
    RecordingView view;
    RunDriver run(params, state, filter, view);
    ASSERT_FALSE(run.Start());
    run.Walk();
    const MonthPreview preview = run.Finish().preview;
    ASSERT_EQ(preview.months.size(), 1u);
    EXPECT_EQ(preview.months[0].folder == "2013-02-01 tel= oppo", capture_dates);
    EXPECT_FALSE(preview.months[0].exists);  // nor is the destination made
    EXPECT_EQ(preview.months[0].files.at(0).name, "test1.jpg");
    EXPECT_EQ(preview.totals.bytes, fs::file_size(src + "/test1.jpg"));
  }
  EXPECT_FALSE(Exists(tmp / "dst"));
}
