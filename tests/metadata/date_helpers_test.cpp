// SPDX-License-Identifier: GPL-3.0-or-later
// Capture dates read by locked-down helper programs: what they read is what the
// libraries read in process, and a helper that crashes, hangs or answers nonsense costs
// the date of one file, never the run.
#include "DateHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>

#include "MediaMetadata.h"
#include "SortWalk.h"
#include "test_support.h"

namespace {

const std::string kDebian = "/usr/share/forensics-samples/original-files/";
const std::string kData = TRIMAGOR_TEST_DATA;

struct Month {
  DateRead read = DateRead::None;
  int year = 0, month = 0;
  std::string why;
};

Month Read(MetadataReader& reader, const std::string& folder, const std::string& name) {
  platform::Folder open;
  EXPECT_EQ(platform::OpenFolder(folder, open), 0);
  Month result;
  DateOrigin origin = DateOrigin::FileTime;
  EXPECT_TRUE(reader.Ready(open, name, 60'000));
  result.read = reader.CaptureMonth(open, name, result.year, result.month, origin, result.why);
  return result;
}

class DateHelpersTest : public ::testing::Test {
 protected:
  // Copies a sample under `name`, with today's file time.
  void Sample(const std::string& from, const std::string& name) {
    const std::string content = ReadFile(from);
    ASSERT_FALSE(content.empty()) << from;
    WriteFile(src + "/" + name, content, std::time(nullptr));
  }
  TempDir tmp;
  std::string src = tmp / "src";
};

}  // namespace

TEST_F(DateHelpersTest, TheLockedDownHelperReadsWhatTheLibrariesReadInProcess) {
  Sample(kData + "/exif/test1.jpg", "iphone.jpg");
  Sample(kData + "/go4/park.heic", "park.heic");
  Sample(kDebian + "movie1/VID_20191220_170832.mp4", "video.mp4");
  Sample(kDebian + "pic1/IMG_20200827_231612.jpg", "phone.jpg");
  Sample(kData + "/exif-parser/test.jpg", "no capture date.jpg");
  HelperDateReader helpers(TRIMAGOR_DATES_HELPER, 2, 20'000);
  const auto in_process = MakeInProcessReader();
  platform::Folder folder;
  ASSERT_EQ(platform::OpenFolder(src, folder), 0);
  for (const char* name : {"iphone.jpg", "park.heic", "video.mp4", "phone.jpg", "no capture date.jpg"})
    helpers.Prefetch(folder, name);
  for (const char* name : {"iphone.jpg", "park.heic", "video.mp4", "phone.jpg", "no capture date.jpg"}) {
    const Month helped = Read(helpers, src, name);
    const Month here = Read(*in_process, src, name);
    EXPECT_EQ(helped.read, here.read) << name << ": " << helped.why;
    EXPECT_EQ(helped.year * 100 + helped.month, here.year * 100 + here.month) << name;
  }
  EXPECT_EQ(Read(helpers, src, "iphone.jpg").year, 2013);
}

// A test build of the helper fails as a broken or hostile parser would, on the files
// named for it.
TEST_F(DateHelpersTest, AHelperThatCrashesHangsOrTalksNonsenseCostsThatFilesDateOnly) {
  const std::string photo = kData + "/exif/test1.jpg";  // taken in February 2013
  for (const char* name : {"before.jpg", "crash.jpg", "middle.jpg", "hang.jpg", "garbage.jpg", "after.jpg"})
    Sample(photo, name);
  HelperDateReader helpers(TRIMAGOR_FAULTY_HELPER, 2, 500);
  Sorter sorter;
  const std::string dst = tmp / "dst";
  sorter.state.Reset(platform::Ticks());
  {
    SortRun run(sorter.state, sorter.filter, sorter.view, SortRun::Mode::Copy, &helpers);
    run.SortFolder(src, dst);
  }
  EXPECT_EQ(sorter.state.CopiedCount, 6);
  EXPECT_EQ(sorter.state.FailedCount, 0);  // as if their date had been missing
  int year = 0, month = 0;
  ASSERT_TRUE(platform::LocalYearMonth(std::time(nullptr), year, month));
  char today[64];
  std::snprintf(today, sizeof today, "/%04d-%02d-01 tel= oppo/", year, month);
  for (const char* name : {"before.jpg", "middle.jpg", "after.jpg"})
    EXPECT_TRUE(Exists(dst + "/2013-02-01 tel= oppo/" + name)) << name;
  const auto unread = sorter.view.LinesStartingWith("  date illisible ");
  ASSERT_EQ(unread.size(), 3u);
  const std::pair<const char*, const char*> expected[] = {
      {"crash.jpg", "s'est arrêté"}, {"hang.jpg", "ne répondait plus"}, {"garbage.jpg", "incohérente"}};
  for (const auto& [name, why] : expected) {
    EXPECT_TRUE(Exists(dst + today + name)) << name;  // the usual rule: today's file time
    bool said = false;
    for (const auto& line : unread) said = said || (line.find(name) != std::string::npos && line.find(why) != std::string::npos);
    EXPECT_TRUE(said) << name;
  }
}

TEST_F(DateHelpersTest, TheLockDownRefusesToOpenAFile) {
  Sample(kData + "/exif/test1.jpg", "open.jpg");
  HelperDateReader helpers(TRIMAGOR_FAULTY_HELPER, 1, 20'000);
  const Month tried = Read(helpers, src, "open.jpg");
  ASSERT_EQ(tried.read, DateRead::Found) << tried.why;
  // The helper tells the error of its attempt as the year after 2000.
  EXPECT_EQ(tried.year, 2000 + EPERM);
}
