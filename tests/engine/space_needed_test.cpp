// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a run fits on its destination, known before the first copy: as the file
// system reports its room, and with the room that the new folders and the rounding of
// each file to the file system's unit take.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform.h"
#include "SpaceNeeded.h"
#include "test_support.h"

namespace {

constexpr uint64_t kGiB = uint64_t{1} << 30;

// A file system that gives no size at all (a FUSE FAT driver reports 0 blocks) cannot
// say whether a run fits: it is not taken for a full one, nor a card to copy from
// for an empty one.
TEST(SpaceNeeded, AFileSystemThatGivesNoSizeIsNotTakenForAFullOne) {
  TempDir tmp;
  const std::string src = tmp / "src", dst = tmp / "dst";
  WriteFile(src + "/2026-03-15 a.jpg", std::string(10000, 'a'));
  ASSERT_EQ(platform::MakeFolders(dst), 0);
  FilterState filter;
  ParseFilter("", filter);
  const struct {
    const char* name;
    platform::SpaceReport report;
    std::optional<platform::SpaceReport> source;  // the system's own when not said
    bool known;
    bool fits;
  } cases[] = {
      {"no size at all", {0, 0, 0, 0}, {}, false, true},
      {"no size, and a unit", {0, 0, 0, 32768}, {}, false, true},
      {"full", {kGiB, 0, 0, 4096}, {}, true, false},
      {"full for this user", {kGiB, 65536, 0, 4096}, {}, true, false},
      {"room enough", {kGiB, kGiB / 2, kGiB / 2, 4096}, {}, true, true},
      {"a source that gives no size", {kGiB, 8192, 8192, 4096}, {{0, 0, 0, 0}}, true, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    platform::ScopedSpaceHook hook([&](std::string_view folder, platform::SpaceReport& report) {
      if (folder == dst) report = row.report;
      if (folder == src && row.source) report = *row.source;
    });
    for (const bool exact : {false, true}) {
      SpaceFigures figures;
      ASSERT_EQ(EstimateSpace(src, dst, filter, exact, figures), 0);
      EXPECT_EQ(figures.known, row.known);
      EXPECT_EQ(figures.fits(), row.fits) << figures.needed << " " << figures.free;
    }
  }
}

}  // namespace
