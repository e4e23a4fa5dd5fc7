// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a run fits on its destination, known before the first copy: as the file
// system reports its room, and with the room that the new folders and the rounding of
// each file to the file system's unit take.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

#include "Platform.h"
#include "SpaceNeeded.h"
#include "mounted_image.h"
#include "run_fixture.h"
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
      ASSERT_EQ(EstimateSpace(src, dst, "tel= oppo", filter, exact, figures), 0);
      EXPECT_EQ(figures.known, row.known);
      EXPECT_EQ(figures.fits(), row.fits) << figures.needed << " " << figures.free;
    }
  }
}

// The room free on the file system of `folder`, and its cluster.
platform::VolumeSpace SpaceAt(const std::string& folder) {
  platform::Folder open;
  platform::VolumeSpace space;
  EXPECT_EQ(platform::OpenFolder(folder, open), 0);
  EXPECT_EQ(platform::SpaceOf(open, space), 0);
  return space;
}

// On an exFAT card, each file takes whole clusters and a new month folder one more: with
// just the room for the files' clusters, the run fails for its folder's, so the check
// refuses it before any copy; with that cluster more, the check lets it through and the
// run copies everything.
TEST(SpaceNeeded, OnExFatTheNewMonthFolderAndEachFilesLastClusterCount) {
  TempDir tmp;
  ASSERT_EQ(platform::MakeFolders(tmp / "disk"), 0);
  MountedImage card(MountedImage::Format::ExFat, tmp / "disk");
  if (!card.failure().empty()) GTEST_SKIP() << card.failure();
  const std::string src = tmp / "src", dst = card.root() + "/Photos";
  ASSERT_EQ(platform::MakeFolders(dst), 0);
  const uint64_t cluster = SpaceAt(dst).block;
  ASSERT_GE(cluster, 512u);
  // Five clusters of data in all: one byte over a cluster, one byte, a cluster less one.
  const std::size_t sizes[] = {cluster + 1, 1, 2 * cluster - 1};
  for (std::size_t i = 0; i < std::size(sizes); ++i)
    WriteFile(src + "/2026-03-15 " + std::to_string(i) + ".jpg", std::string(sizes[i], static_cast<char>('a' + i)));
  FilterState filter;
  ParseFilter("", filter);
  for (const uint64_t spare : {uint64_t{0}, uint64_t{1}}) {
    SCOPED_TRACE(spare ? "a cluster to spare" : "just the files' clusters");
    std::filesystem::remove_all(dst + "/" + kMarch);
    std::filesystem::remove(card.root() + "/filler");
    const uint64_t room = (5 + spare) * cluster;
    WriteFile(card.root() + "/filler", std::string(SpaceAt(dst).free - room, 'f'));
    ASSERT_EQ(SpaceAt(dst).free, room);
    for (const bool exact : {false, true}) {
      SpaceFigures figures;
      ASSERT_EQ(EstimateSpace(src, dst, "tel= oppo", filter, exact, figures), 0);
      EXPECT_EQ(figures.fits(), spare == 1) << figures.needed << " for " << figures.free;
    }
    Sorter sorter;
    sorter.Run(src, dst);
    EXPECT_EQ(sorter.state.CopiedCount, spare == 1 ? 3 : 2);
    EXPECT_EQ(sorter.state.FailedCount, spare == 1 ? 0 : 1);
  }
}

}  // namespace
