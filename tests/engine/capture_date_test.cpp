// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptureDate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "test_support.h"

namespace {

// Metadata as a test decides it, by file name.
class FakeReader final : public MetadataReader {
 public:
  // An answer carries the month and its origin together; a file name with no entry in the map
  // stands for a file whose metadata gives no date.
  struct Answer {
    int year, month;
    DateOrigin origin;
  };
  std::map<std::string, Answer> answers;
  // Names in the order they were queried, repeats included, so a test can tell whether metadata
  // was consulted at all and how often.
  std::vector<std::string> asked;

  // The name is recorded before the lookup, so a miss counts as asked too. On a miss, year, month
  // and origin keep the caller's values.
  DateRead CaptureMonth(const platform::Folder&, const std::string& name, int& year, int& month,
                        DateOrigin& origin, ReaderFailure&) override {
    asked.push_back(name);
    const auto found = answers.find(name);
    if (found == answers.end()) return DateRead::None;
    year = found->second.year, month = found->second.month, origin = found->second.origin;
    return DateRead::Found;
  }
};

bool AnyEndsWith(const std::vector<std::string>& lines, const std::string& tail) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.ends_with(tail); });
}

class CaptureDateTest : public ::testing::Test {
 protected:
  // Four files get the current time, so a month wrongly taken from the file time would normally
  // miss the expected folder. Only DSC_0001.JPG, whose name holds no date, gets a fixed past time
  // to be sorted by.
  void SetUp() override {
    const std::time_t now = std::time(nullptr);
    WriteFile(src + "/2026-03-15 meta.jpg", "a", now);
    WriteFile(src + "/IMG_20171111_030055.jpg", "b", now);
    WriteFile(src + "/VID_20200101_000000.mp4", "c", now);
    // There is no 30 February, yet the month expected is 2026-02: the start of the name counts for
    // its year and month even when the day is impossible.
    WriteFile(src + "/2026-02-30 odd.jpg", "d", now);
    WriteFile(src + "/DSC_0001.JPG", "e", LocalTime(2024, 11, 20));
    // Both answers contradict the file's own name, 2019-12 against 2026-03 and 2020-02 against
    // 2020-01, so the folder reached shows which source won.
    reader.answers["2026-03-15 meta.jpg"] = {2019, 12, DateOrigin::Exif};
    reader.answers["VID_20200101_000000.mp4"] = {2020, 2, DateOrigin::Video};
  }
  // Runs the walk; returns the copy (or dry-run) lines.
  std::vector<std::string> Run(MetadataReader* dates, SortRun::Mode mode = SortRun::Mode::Copy) {
    sorter.state.Reset(platform::Ticks());
    SortRun run(sorter.state, sorter.filter, sorter.view, mode, dates);
    run.SortFolder(src, dst);
    return sorter.view.LinesStartingWith(mode == SortRun::Mode::Copy ? "  copie" : "  copierait");
  }
  // Members are built in this order and destroyed in reverse: tmp must come before the paths made
  // from it, and it outlives the sorter.
  TempDir tmp;
  std::string src = tmp / "src";
  std::string dst = tmp / "dst";
  FakeReader reader;
  Sorter sorter;
};

}  // namespace

TEST_F(CaptureDateTest, MonthComesFromMetadataThenNamePatternThenNameStartThenFileTime) {
  const auto lines = Run(&reader);
  EXPECT_EQ(TreeOf(dst), (std::vector<std::string>{
                             "2017-11-01 tel= oppo/", "2017-11-01 tel= oppo/IMG_20171111_030055.jpg",
                             "2019-12-01 tel= oppo/", "2019-12-01 tel= oppo/2026-03-15 meta.jpg",
                             "2020-02-01 tel= oppo/", "2020-02-01 tel= oppo/VID_20200101_000000.mp4",
                             "2024-11-01 tel= oppo/", "2024-11-01 tel= oppo/DSC_0001.JPG",
                             "2026-02-01 tel= oppo/", "2026-02-01 tel= oppo/2026-02-30 odd.jpg"}));
  ASSERT_EQ(lines.size(), 5u);
  // Every copy line says where its month came from.
  for (const auto& [file, word] : std::vector<std::pair<std::string, std::string>>{
           {"2019-12-01 tel= oppo/2026-03-15 meta.jpg", "exif"},
           {"2020-02-01 tel= oppo/VID_20200101_000000.mp4", "vidéo"},
           {"2017-11-01 tel= oppo/IMG_20171111_030055.jpg", "nom"},
           {"2026-02-01 tel= oppo/2026-02-30 odd.jpg", "nom"},
           {"2024-11-01 tel= oppo/DSC_0001.JPG", "date du fichier"}}) {
    EXPECT_TRUE(AnyEndsWith(lines, "  ==> " + dst + Native("/" + file) + "  (" + word + ")")) << file;
  }
  // Five questions for five files: the reader is also asked about those it has no answer for,
  // before the name or the file time is used.
  EXPECT_EQ(reader.asked.size(), 5u);
}

TEST_F(CaptureDateTest, WithoutTheOptionTheUsualRuleDecidesAndLinesAreUnchanged) {
  const auto lines = Run(nullptr);
  // The reader's map still holds 2019-12 for this file, but the run got a null reader, so the
  // start of the name decides.
  EXPECT_TRUE(Exists(dst + "/2026-03-01 tel= oppo/2026-03-15 meta.jpg"));
  EXPECT_TRUE(Exists(dst + "/2024-11-01 tel= oppo/DSC_0001.JPG"));
  EXPECT_FALSE(Exists(dst + "/2017-11-01 tel= oppo"));  // name patterns are not read
  for (const std::string& line : lines) EXPECT_EQ(line.find("  ("), std::string::npos) << line;
  EXPECT_TRUE(reader.asked.empty());
}

TEST_F(CaptureDateTest, DryRunSaysWhereEachMonthWouldComeFrom) {
  const auto lines = Run(&reader, SortRun::Mode::Dry);
  EXPECT_TRUE(AnyEndsWith(lines, "  ==> " + dst + Native("/2019-12-01 tel= oppo/2026-03-15 meta.jpg") + "  (exif)"));
  EXPECT_TRUE(AnyEndsWith(lines, "  ==> " + dst + Native("/2024-11-01 tel= oppo/DSC_0001.JPG") + "  (date du fichier)"));
  EXPECT_EQ(lines.size(), 5u);
  // SetUp creates only the source, so a dry run that made even the destination folder would show
  // here.
  EXPECT_FALSE(Exists(dst));
}

TEST(CaptureMonth, PixelNamesAreUniversalTimeAndLandInTheLocalMonth) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows takes its time zone from the machine's settings, not from TZ";
#endif
  class NoMetadata final : public MetadataReader {
    DateRead CaptureMonth(const platform::Folder&, const std::string&, int&, int&, DateOrigin&,
                          ReaderFailure&) override {
      return DateRead::None;
    }
  } none;
  const platform::Folder nowhere;
  struct Case {
    const char* zone;
    const char* name;
    int year, month;
  };
  // The zone strings carry their own summer time rules. On 31 October 2023 Paris is already back
  // at UTC+1, so 23:30 becomes 00:30 on 1 November, while New York is still at UTC-4 and reads
  // 19:30 in October. 03:00 on 1 January 2024 is 22:00 on 31 December there, so the year changes
  // too. The IMG name is not shifted and stays in October.
  const Case cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", "PXL_20231031_233000000.jpg", 2023, 11},  // 00:30 in Paris
      {"EST5EDT,M3.2.0,M11.1.0", "PXL_20231031_233000000.jpg", 2023, 10},
      {"EST5EDT,M3.2.0,M11.1.0", "PXL_20240101_030000000.jpg", 2023, 12},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "IMG_20231031_233000.jpg", 2023, 10},  // the phone's clock
  };
  for (const Case& c : cases) {
    ScopedTimeZone zone(c.zone);
    int year = 0, month = 0;
    // Starting from FileTime means the Name expected below can only have been set by the call.
    DateOrigin origin = DateOrigin::FileTime;
    ReaderFailure unreadable;
    ASSERT_TRUE(CaptureMonth(none, nowhere, c.name, year, month, origin, unreadable));
    EXPECT_EQ(year, c.year) << c.zone << " " << c.name;
    EXPECT_EQ(month, c.month) << c.zone << " " << c.name;
    EXPECT_EQ(origin, DateOrigin::Name);
  }
}
