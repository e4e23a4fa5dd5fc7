// SPDX-License-Identifier: GPL-3.0-or-later
// Verified runs: each copy read back from the disk it was written to, files found there
// judged by all their bytes, and the checksum lines of the files so proven.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "Platform.h"
#include "mounted_image.h"
#include "test_support.h"

namespace {

using Format = MountedImage::Format;
const std::string kMarch = "2026-03-01 tel= oppo";
const std::string kDiffers = "  (copie différente de l'original à la relecture)";

// A photo whose first bytes no other file on the disk holds.
std::string Photo(const std::string& marker, std::size_t size = 200 << 10) {
  std::string bytes = "<<" + marker + ">>";
  for (std::size_t i = bytes.size(); i < size; ++i)
    bytes.push_back(static_cast<char>((i * 131 + marker.size()) % 251));
  return bytes;
}

// Flips one byte of the file that starts with `start` on the device under a card: the
// bytes the disk gives back are no longer those it was given.
bool AlterOnDevice(const std::string& device, const std::string& start) {
  const int fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<char> chunk(1 << 20);
  bool done = false;
  for (off_t at = 0; !done;) {
    const ssize_t got = ::pread(fd, chunk.data(), chunk.size(), at);
    if (got <= static_cast<ssize_t>(start.size())) break;
    const std::string_view seen(chunk.data(), static_cast<std::size_t>(got));
    // Files begin on a cluster: a boundary of 512 bytes at least.
    for (std::size_t found = seen.find(start); found != seen.npos; found = seen.find(start, found + 1)) {
      if ((at + static_cast<off_t>(found)) % 512 != 0) continue;
      const char flipped = static_cast<char>(~seen[found + start.size()]);
      done = ::pwrite(fd, &flipped, 1, at + static_cast<off_t>(found + start.size())) == 1;
      break;
    }
    at += got - static_cast<off_t>(start.size());
  }
  ::fsync(fd);
  ::close(fd);
  return done;
}

using VerifiedCard = CardTest;
INSTANTIATE_TEST_SUITE_P(FileSystems, VerifiedCard, ::testing::Values(Format::ExFat, Format::Fat),
                         CardName);

// The copy of a.jpg is altered on the device once it is written and its pages are
// dropped: only a read that goes to the device sees it, the page cache still holds
// the bytes written.
TEST_P(VerifiedCard, ACopyTheDiskAltersAfterItsWriteIsCaughtRemovedAndNamed) {
  WriteFile(src + "/2026-03-15 a.jpg", Photo("card-a"), LocalTime(2026, 3, 15));
  WriteFile(src + "/2026-03-15 b.jpg", Photo("card-b"), LocalTime(2026, 3, 15));
  bool altered = false;
  const std::string device = image->Device();
  platform::SetFaultHook([&](platform::Call call, std::string_view path) {
    if (call == platform::Call::ReadBack && path.find("a.jpg") != path.npos)
      altered = AlterOnDevice(device, "<<card-a>>");
    return 0;
  });
  std::vector<std::string> sums;
  Sorter sorter;
  sorter.options = [&](SortRun& run) { run.Verify(&sums); };
  sorter.Run(src, dst);

  ASSERT_TRUE(altered) << "the copy's bytes were not found on " << device;
  const std::string month = dst + "/" + kMarch;
  EXPECT_EQ(sorter.state.FailedCount, 1);
  EXPECT_EQ(sorter.state.CopiedCount, 1);
  const auto failures = sorter.view.LinesStartingWith("  échec ");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("  ==> " + month + "/2026-03-15 a.jpg" + kDiffers), std::string::npos)
      << failures[0];
  // Nothing of the wrong copy is left, not even a temporary.
  EXPECT_EQ(TreeOf(month), std::vector<std::string>{"2026-03-15 b.jpg"});
  ASSERT_EQ(sums.size(), 1u);
  EXPECT_EQ(sums[0].rfind("XXH3 (" + kMarch + "/2026-03-15 b.jpg) = ", 0), 0u) << sums[0];
}

class VerifyTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::SetFaultHook(nullptr); }

  TempDir tmp;
  std::string src = tmp / "src";
  std::string dst = tmp / "dst";
  std::string month = dst + "/" + kMarch;
};

TEST_F(VerifyTest, ACopyThatCannotBeReadBackFailsWithItsReason) {
  WriteFile(src + "/2026-03-15 a.jpg", Photo("a"), LocalTime(2026, 3, 15));
  platform::SetFaultHook([](platform::Call call, std::string_view) {
    return call == platform::Call::ReadBack ? EIO : 0;
  });
  std::vector<std::string> sums;
  Sorter sorter;
  sorter.options = [&](SortRun& run) { run.Verify(&sums); };
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.view.LinesStartingWith("  échec "),
            std::vector<std::string>{"  échec 1  ==> " + Native(month + "/2026-03-15 a.jpg") +
                                     "  (erreur d'entrée-sortie)"});
  EXPECT_EQ(TreeOf(month), std::vector<std::string>{});
  EXPECT_TRUE(sums.empty());
}

// Two bodies shooting one scene: the same name, size, second and first 64 KiB, other
// bytes after. Only a verified run, which reads them to the end, tells them apart.
TEST_F(VerifyTest, ALookalikeFromAnEarlierRunIsNoLongerTakenForTheSamePhoto) {
  const std::string name = "2026-03-15 a.jpg";
  std::string ours = Photo("same", 200 << 10);
  std::string theirs = ours;
  theirs[150 << 10] ^= 1;
  struct Case {
    const char* label;
    bool verify;
    bool keep_both;
    std::vector<std::string> month_after;
    int32_t already_there, conflicts;
  };
  const Case cases[] = {
      {"unverified: taken for the same", false, false, {name}, 1, 0},
      {"verified: a conflict", true, false, {name}, 0, 1},
      {"verified, keep both: a second name", true, true, {"2026-03-15 a (2).jpg", name}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir run;
    WriteFile(run / "src/" + name, ours, LocalTime(2026, 3, 15));
    WriteFile(run / "dst/" + kMarch + "/" + name, theirs, LocalTime(2026, 3, 15));
    std::vector<std::string> sums;
    Sorter sorter;
    sorter.options = [&](SortRun& r) {
      if (c.verify) r.Verify(&sums);
      r.KeepBoth(c.keep_both);
    };
    sorter.Run(run / "src", run / "dst");
    EXPECT_EQ(TreeOf(run / "dst/" + kMarch), c.month_after);
    EXPECT_EQ(sorter.state.AlreadyThereCount, c.already_there);
    EXPECT_EQ(sorter.state.ConflictCount, c.conflicts);
    EXPECT_EQ(ReadFile(run / "dst/" + kMarch + "/" + name), theirs);  // never replaced
    EXPECT_EQ(sums.size(), c.keep_both ? 1u : 0u);
  }
}

// The same file found in its place, or sorted into another month by an earlier run, is
// read to the end and gets its checksum line; a lookalike sorted elsewhere is copied.
TEST_F(VerifyTest, FilesFoundThereAreProvenByTheirBytesAndListed) {
  WriteFile(src + "/2026-03-15 here.jpg", Photo("here"), LocalTime(2026, 3, 15));
  WriteFile(dst + "/" + kMarch + "/2026-03-15 here.jpg", Photo("here"), LocalTime(2026, 3, 15));
  WriteFile(src + "/IMG_1.jpg", Photo("one"), LocalTime(2026, 3, 15));
  WriteFile(dst + "/2026-02-01 tel= oppo/IMG_1.jpg", Photo("one"), LocalTime(2026, 3, 15));
  std::string lookalike = Photo("two");
  WriteFile(src + "/IMG_2.jpg", lookalike, LocalTime(2026, 3, 15));
  lookalike[100 << 10] ^= 1;
  WriteFile(dst + "/2026-02-01 tel= oppo/IMG_2.jpg", lookalike, LocalTime(2026, 3, 15));
  SortedIndex index;
  index.Add("2026-02-01 tel= oppo", "IMG_1.jpg");
  index.Add("2026-02-01 tel= oppo", "IMG_2.jpg");
  index.Seal();
  std::vector<std::string> sums;
  Sorter sorter;
  sorter.options = [&](SortRun& run) {
    run.Verify(&sums);
    run.SkipSorted(&index);
  };
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.state.AlreadyThereCount, 2);
  EXPECT_EQ(sorter.state.CopiedCount, 1);
  EXPECT_TRUE(Exists(month + "/IMG_2.jpg"));
  std::sort(sums.begin(), sums.end());
  ASSERT_EQ(sums.size(), 3u);
  EXPECT_EQ(sums[0].substr(0, sums[0].find(')') + 1), "XXH3 (2026-02-01 tel= oppo/IMG_1.jpg)");
  EXPECT_EQ(sums[1].substr(0, sums[1].find(')') + 1), "XXH3 (" + kMarch + "/2026-03-15 here.jpg)");
  EXPECT_EQ(sums[2].substr(0, sums[2].find(')') + 1), "XXH3 (" + kMarch + "/IMG_2.jpg)");
}

}  // namespace
