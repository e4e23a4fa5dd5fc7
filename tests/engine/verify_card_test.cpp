// SPDX-License-Identifier: GPL-3.0-or-later
// A verified copy is read back from the disk it was written to, not from memory: a card
// that alters a copy after its write is caught.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string_view>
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
  faults_.Set([&](platform::Call call, std::string_view path) {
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

}  // namespace
