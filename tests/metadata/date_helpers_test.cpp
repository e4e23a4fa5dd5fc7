// SPDX-License-Identifier: GPL-3.0-or-later
// Capture dates read by locked-down helper programs: what they read is what the
// libraries read in process, and a helper that crashes, hangs or answers nonsense costs
// the date of one file, never the run.
#include "DateHelpers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "MediaMetadata.h"
#include "Platform.h"
#include "RunTexts.h"
#include "SortWalk.h"
#include "test_support.h"

namespace {

const std::string kDebian = "/usr/share/forensics-samples/original-files/";
const std::string kData = TRIMAGOR_TEST_DATA;

struct Month {
  DateRead read = DateRead::None;
  int year = 0, month = 0;
  ReaderFailure why;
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

// For each process that this one started, whether its memory maps a file whose path
// holds `text`.
std::vector<bool> ChildrenMapping(const std::string& text) {
  std::vector<bool> mapping;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    std::istringstream after_name(line.substr(line.rfind(')') + 1));
    char state = 0;
    pid_t parent = 0;
    if (!(after_name >> state >> parent) || parent != ::getpid() || state == 'Z') continue;
    std::ostringstream maps;
    maps << std::ifstream(entry.path() / "maps").rdbuf();
    mapping.push_back(maps.str().find(text) != std::string::npos);
  }
  return mapping;
}

class DateHelpersTest : public ::testing::Test {
 protected:
  // A run of the walk over the source, its dates read by `dates`.
  void Sort(Sorter& sorter, MetadataReader& dates, const std::string& dst) {
    sorter.state.Reset(platform::Ticks());
    SortRun run(sorter.state, sorter.filter, sorter.view, SortRun::Mode::Copy, &dates);
    run.SortFolder(src, dst);
  }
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
  HelperDateReader helpers(TRIMAGOR_DATES_HELPER, 2);
  const auto in_process = MakeInProcessReader();
  platform::Folder folder;
  ASSERT_EQ(platform::OpenFolder(src, folder), 0);
  for (const char* name : {"iphone.jpg", "park.heic", "video.mp4", "phone.jpg", "no capture date.jpg"})
    helpers.Prefetch(folder, name);
  for (const char* name : {"iphone.jpg", "park.heic", "video.mp4", "phone.jpg", "no capture date.jpg"}) {
    const Month helped = Read(helpers, src, name);
    const Month here = Read(*in_process, src, name);
    EXPECT_EQ(helped.read, here.read) << name << ": " << ReaderFaultText(helped.why);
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
  // Each limit counts from a helper that is ready, and holds many times what reading a
  // small photo takes on a busy machine.
  HelperLimits limits;
  limits.file_ms = 5'000;
  limits.after_hang_ms = 3'000;
  HelperDateReader helpers(TRIMAGOR_FAULTY_HELPER, 2, limits);
  Sorter sorter;
  const std::string dst = tmp / "dst";
  Sort(sorter, helpers, dst);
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
  HelperDateReader helpers(TRIMAGOR_FAULTY_HELPER, 1);
  const Month tried = Read(helpers, src, "open.jpg");
  ASSERT_EQ(tried.read, DateRead::Found) << ReaderFaultText(tried.why);
  // The helper tells the error of its attempt as the year after 2000.
  EXPECT_EQ(tried.year, 2000 + EPERM);
}

// Every file fails: the reader gives up after five in a row instead of starting a helper
// for each (or waiting out each hang), says so once, and every file still takes the
// usual rule with its own line. The hanging case runs 2 000 files.
TEST_F(DateHelpersTest, AHelperThatFailsOnFileAfterFileIsGivenUpOnce) {
  const struct {
    const char* prefix;
    int files;
    const char* why;
  } cases[] = {
      {"crash", 40, "le lecteur de dates s'est arrêté sur ce fichier"},
      {"garbage", 40, "réponse incohérente du lecteur de dates"},
      {"hang", 2000, "le lecteur de dates ne répondait plus"},
  };
  const std::string photo = ReadFile(kData + "/exif/test1.jpg");
  for (const auto& row : cases) {
    SCOPED_TRACE(row.prefix);
    TempDir each;
    src = each / "src";
    for (int i = 0; i < row.files; ++i)
      WriteFile(src + "/" + row.prefix + std::to_string(i) + ".jpg", photo, std::time(nullptr));
    HelperLimits limits;
    limits.file_ms = 2'000;
    limits.after_hang_ms = 1'000;
    HelperDateReader helpers(TRIMAGOR_FAULTY_HELPER, 2, limits);
    Sorter sorter;
    const uint32_t start = platform::Ticks();
    Sort(sorter, helpers, each / "dst");
    std::printf("%s: %d files in %u ms\n", row.prefix, row.files, platform::Ticks() - start);
    EXPECT_EQ(sorter.state.CopiedCount, row.files);
    EXPECT_EQ(sorter.view.LinesStartingWith("  date illisible ").size(),
              static_cast<std::size_t>(row.files));
    const auto given_up = sorter.view.LinesStartingWith("  lecture des dates abandonnée");
    ASSERT_EQ(given_up.size(), 1u);
    EXPECT_EQ(given_up[0], "  lecture des dates abandonnée  (5 échecs de suite, le dernier : " +
                               std::string(row.why) + ")");
    EXPECT_EQ(GivenUpText(helpers.GivenUp()).rfind("5 échecs de suite", 0), 0u);
    // Five failures cost at most five helpers, besides the two first ones.
    EXPECT_LE(helpers.Starts(), 7);
  }
}

// A helper that answers again ends the short limit and the count of failures: a few bad
// files among good ones never stop the reading.
TEST_F(DateHelpersTest, FailuresApartDoNotStopTheReading) {
  const std::string photo = kData + "/exif/test1.jpg";
  for (int i = 0; i < 4; ++i) {
    for (const char* kind : {"crash", "garbage"})
      Sample(photo, kind + std::to_string(i) + ".jpg");
    Sample(photo, "good" + std::to_string(i) + ".jpg");
  }
  HelperDateReader helpers(TRIMAGOR_FAULTY_HELPER, 1);
  Sorter sorter;
  Sort(sorter, helpers, tmp / "dst");
  EXPECT_EQ(GivenUpText(helpers.GivenUp()), "");
  EXPECT_EQ(sorter.view.LinesStartingWith("  date illisible ").size(), 8u);
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(Exists(tmp / "dst/2013-02-01 tel= oppo/good" + std::to_string(i) + ".jpg"));
}

// A stop while a helper hangs ends the run at once, not when the helper's time is up,
// and the file whose date was awaited is not copied by another date.
TEST_F(DateHelpersTest, AStopEndsTheWaitForAHelperThatHangs) {
  Sample(kData + "/exif/test1.jpg", "hang.jpg");
  HelperLimits limits;
  limits.file_ms = 600'000;
  HelperDateReader helpers(TRIMAGOR_FAULTY_HELPER, 1, limits);
  Sorter sorter;
  uint32_t stopped_at = 0;
  sorter.view.on_pump = [&] {
    if (stopped_at == 0 && !sorter.view.LinesStartingWith("SourceFile = ").empty()) {
      stopped_at = platform::Ticks();
      sorter.state.StopRequested = true;
    }
  };
  const std::string dst = tmp / "dst";
  Sort(sorter, helpers, dst);
  ASSERT_NE(stopped_at, 0u);
  std::printf("ended %u ms after the stop\n", platform::Ticks() - stopped_at);
  EXPECT_EQ(sorter.state.ProcessedCount, 0);
  EXPECT_EQ(sorter.state.CopiedCount, 0);
}

// Before its processor limit could end it in the middle of a file, a helper is started
// afresh; no answer is lost or given to another file on the way.
TEST_F(DateHelpersTest, AHelperNearTheEndOfItsLifeIsStartedAfresh) {
  Sample(kData + "/exif/test1.jpg", "2013.jpg");
  Sample(kDebian + "pic1/IMG_20200827_231612.jpg", "2020.jpg");
  for (int i = 0; i < 6; ++i) {
    Sample(kData + "/exif/test1.jpg", "2013 " + std::to_string(i) + ".jpg");
    Sample(kDebian + "pic1/IMG_20200827_231612.jpg", "2020 " + std::to_string(i) + ".jpg");
  }
  HelperLimits limits;
  limits.life_ms = 0;  // worn out after each file
  HelperDateReader helpers(TRIMAGOR_DATES_HELPER, 2, limits);
  Sorter sorter;
  Sort(sorter, helpers, tmp / "dst");
  EXPECT_EQ(sorter.view.LinesStartingWith("  date illisible ").size(), 0u);
  EXPECT_GE(helpers.Starts(), 14);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(Exists(tmp / "dst/2013-02-01 tel= oppo/2013 " + std::to_string(i) + ".jpg"));
    EXPECT_TRUE(Exists(tmp / "dst/2020-08-01 tel= oppo/2020 " + std::to_string(i) + ".jpg"));
  }
}

// A helper that has answered is handed many files per request, and answers them
// together: no round trip per file.
TEST_F(DateHelpersTest, ManyFilesGoToAHelperInFewRequests) {
  for (int i = 0; i < 64; ++i) Sample(kData + "/exif/test1.jpg", std::to_string(i) + ".jpg");
  HelperDateReader helpers(TRIMAGOR_DATES_HELPER, 1);
  Sorter sorter;
  Sort(sorter, helpers, tmp / "dst");
  for (int i = 0; i < 64; ++i)
    EXPECT_TRUE(Exists(tmp / "dst/2013-02-01 tel= oppo/" + std::to_string(i) + ".jpg")) << i;
  EXPECT_LE(helpers.Requests(), 16);
}

// A helper that fails on one of the many files it was handed leaves the blame on that
// file alone: each of them is tried again by itself, and the others keep their dates.
TEST_F(DateHelpersTest, AFailureAmongManyFilesIsBlamedOnItsOwnFile) {
  const std::map<int, std::pair<std::string, std::string>> bad = {
      {20, {"crash.jpg", "le lecteur de dates s'est arrêté sur ce fichier"}},
      {27, {"hang.jpg", "le lecteur de dates ne répondait plus"}},
      {33, {"garbage.jpg", "réponse incohérente du lecteur de dates"}}};
  std::vector<std::string> names;
  for (int i = 0; i < 45; ++i)
    names.push_back(bad.contains(i) ? bad.at(i).first : "good" + std::to_string(i) + ".jpg");
  for (const std::string& name : names) Sample(kData + "/exif/test1.jpg", name);
  HelperLimits limits;
  limits.file_ms = 5'000;
  limits.after_hang_ms = 3'000;
  HelperDateReader helpers(TRIMAGOR_FAULTY_HELPER, 1, limits);
  platform::Folder folder;
  ASSERT_EQ(platform::OpenFolder(src, folder), 0);
  // In this order, so that the bad files reach a helper among others.
  for (const std::string& name : names) ASSERT_TRUE(helpers.Prefetch(folder, name));
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Month month = Read(helpers, src, names[i]);
    if (const auto found = bad.find(static_cast<int>(i)); found != bad.end()) {
      EXPECT_EQ(month.read, DateRead::Unreadable) << names[i];
      EXPECT_EQ(ReaderFaultText(month.why), found->second.second) << names[i];
    } else {
      EXPECT_EQ(month.read, DateRead::Found) << names[i] << ": " << ReaderFaultText(month.why);
      EXPECT_EQ(month.year * 100 + month.month, 201302) << names[i];
    }
  }
  EXPECT_EQ(GivenUpText(helpers.GivenUp()), "");
  EXPECT_LT(helpers.Requests(), static_cast<int>(names.size()));
}

// The video libraries bring a hundred more with them and are most of a helper's start:
// a run of photos never loads them, and the first video gets a helper that has.
TEST_F(DateHelpersTest, HelpersLoadTheVideoLibrariesOnlyOnceAVideoComes) {
  Sample(kData + "/exif/test1.jpg", "photo.jpg");
  Sample(kDebian + "movie1/VID_20191220_170832.mp4", "video.mp4");
  HelperDateReader helpers(TRIMAGOR_DATES_HELPER, 1);
  ReaderFailure why;
  const std::atomic<bool> never{false};
  ASSERT_TRUE(helpers.Usable(never, why)) << ReaderFaultText(why);
  EXPECT_EQ(Read(helpers, src, "photo.jpg").year, 2013);
  EXPECT_EQ(ChildrenMapping("libavformat"), std::vector<bool>{false});
  EXPECT_EQ(Read(helpers, src, "video.mp4").year * 100 + Read(helpers, src, "video.mp4").month,
            201912);
  EXPECT_EQ(ChildrenMapping("libavformat"), std::vector<bool>{true});
}

// Videos among many photos reach a helper that reads them, wherever they fall in the
// requests, and the helper is started afresh for them once. The files are asked for as
// the walk asks, so that the first video comes when a helper reading photos only is
// well under way.
TEST_F(DateHelpersTest, VideosAmongPhotosAllGetTheirDates) {
  std::vector<std::string> names;
  for (int i = 0; i < 160; ++i) {
    const bool video = i == 120 || i == 131 || i == 132 || i == 150;
    names.push_back(std::to_string(i) + (video ? ".mp4" : ".jpg"));
    Sample(video ? kDebian + "movie1/VID_20191220_170832.mp4" : kData + "/exif/test1.jpg",
           names.back());
  }
  HelperDateReader helpers(TRIMAGOR_DATES_HELPER, 1);
  platform::Folder folder;
  ASSERT_EQ(platform::OpenFolder(src, folder), 0);
  std::size_t ahead = 0;
  for (const std::string& name : names) {
    while (ahead < names.size() && helpers.Prefetch(folder, names[ahead])) ++ahead;
    const Month month = Read(helpers, src, name);
    EXPECT_EQ(month.read, DateRead::Found) << name << ": " << ReaderFaultText(month.why);
    EXPECT_EQ(month.year * 100 + month.month, name.ends_with(".mp4") ? 201912 : 201302) << name;
  }
  EXPECT_EQ(helpers.Starts(), 2);
}

// Reads `names` of the source in that order, with the helpers handed files ahead as the
// walk hands them.
std::vector<Month> ReadInOrder(HelperDateReader& helpers, const std::string& src,
                               const std::vector<std::string>& names) {
  platform::Folder folder;
  EXPECT_EQ(platform::OpenFolder(src, folder), 0);
  std::vector<Month> months;
  std::size_t ahead = 0;
  for (const std::string& name : names) {
    while (ahead < names.size() && helpers.Prefetch(folder, names[ahead])) ++ahead;
    months.push_back(Read(helpers, src, name));
  }
  return months;
}

// A helper that crashes on every other file never fails five times in a row: over the
// run, more than twenty failures that are a tenth of the files read give it up all the
// same.
TEST_F(DateHelpersTest, AHelperThatFailsOnEveryOtherFileIsGivenUpOverTheRun) {
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) {
    names.push_back((i % 2 == 0 ? "crash" : "good") + std::to_string(i) + ".jpg");
    Sample(kData + "/exif/test1.jpg", names.back());
  }
  HelperDateReader helpers(TRIMAGOR_FAULTY_HELPER, 1);
  const std::vector<Month> months = ReadInOrder(helpers, src, names);
  EXPECT_EQ(GivenUpText(helpers.GivenUp()),
            "21 échecs sur 41 fichiers lus, le dernier : le lecteur de dates s'est arrêté sur ce "
            "fichier");
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool before_give_up = i < 41;
    const bool good = i % 2 == 1;
    EXPECT_EQ(months[i].read, good && before_give_up ? DateRead::Found : DateRead::Unreadable)
        << names[i];
    if (!before_give_up) {
      EXPECT_EQ(months[i].why.fault, ReaderFault::GivenUp) << names[i];
    }
  }
}

// Each answer just under the time limit: the files keep their dates, but five such
// answers in a row give the helper up instead of spending that time on every file.
TEST_F(DateHelpersTest, AHelperThatAnswersJustUnderItsLimitIsGivenUp) {
  std::vector<std::string> names;
  for (int i = 0; i < 30; ++i) {
    names.push_back("slow400 " + std::to_string(i) + ".jpg");
    Sample(kData + "/exif/test1.jpg", names.back());
  }
  HelperLimits limits;
  limits.slow_ms = 200;  // the limit stays far above the answer on a busy machine
  HelperDateReader helpers(TRIMAGOR_FAULTY_HELPER, 1, limits);
  const std::vector<Month> months = ReadInOrder(helpers, src, names);
  EXPECT_EQ(GivenUpText(helpers.GivenUp()),
            "5 échecs de suite, le dernier : le lecteur de dates a répondu trop lentement");
  // No file was waited for after the fifth slow answer.
  int dated = 0;
  for (const Month& month : months) dated += month.read == DateRead::Found ? 1 : 0;
  EXPECT_GE(dated, 5);
  EXPECT_LE(dated, 5 + static_cast<int>(kFilesPerRequest));
  EXPECT_EQ(months.back().why.fault, ReaderFault::GivenUp);
}

// An answer that names another file than the one the helper was handed, as one sent
// ahead of its request or with a wrong number, is the helper's fault: that file's date
// is unreadable, and no other file takes the date the helper made up (2001).
TEST_F(DateHelpersTest, AnAnswerForAnotherFileIsAFaultNotADate) {
  for (const char* bad : {"early", "wrong"}) {
    SCOPED_TRACE(bad);
    TempDir each;
    src = each / "src";
    const std::vector<std::string> names = {"first.jpg", std::string(bad) + ".jpg", "next.jpg",
                                            "last.jpg"};
    for (const std::string& name : names) Sample(kData + "/exif/test1.jpg", name);
    HelperDateReader helpers(TRIMAGOR_FAULTY_HELPER, 1);
    const std::vector<Month> months = ReadInOrder(helpers, src, names);
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i == 1) {
        EXPECT_EQ(months[i].read, DateRead::Unreadable);
        EXPECT_EQ(ReaderFaultText(months[i].why), "réponse incohérente du lecteur de dates");
      } else {
        EXPECT_EQ(months[i].read, DateRead::Found) << names[i];
        EXPECT_EQ(months[i].year * 100 + months[i].month, 201302) << names[i];
      }
    }
  }
}

// A stop asked while the walk waits for a hung helper ends that wait at once, however
// long the wait was meant to be: asked from another thread, as the window asks it, or by
// a signal that reaches another thread than the one waiting.
TEST_F(DateHelpersTest, AStopFromAnotherThreadEndsAWaitForAHelper) {
  Sample(kData + "/exif/test1.jpg", "hang.jpg");
  RunState state;
  platform::StopOnSignals(&state.StopRequested);
  const std::pair<const char*, std::function<void()>> stops[] = {
      {"stop button", [&state] { state.RequestStop(); }},
      {"Ctrl-C", [] { std::raise(SIGINT); }},
  };
  for (const auto& [what, stop] : stops) {
    SCOPED_TRACE(what);
    state.StopRequested = false;
    HelperLimits limits;
    limits.file_ms = 600'000;
    HelperDateReader helpers(TRIMAGOR_FAULTY_HELPER, 1, limits);
    platform::Folder folder;
    ASSERT_EQ(platform::OpenFolder(src, folder), 0);
    std::thread stopper([&stop] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      stop();
    });
    // One wait of a minute, far shorter than the helper's limit: only the stop ends it
    // sooner, 300 ms in.
    const uint32_t start = platform::Ticks();
    EXPECT_FALSE(helpers.Ready(folder, "hang.jpg", 60'000));
    EXPECT_LT(platform::Ticks() - start, 30'000u);
    stopper.join();
    EXPECT_TRUE(state.StopRequested.load());
  }
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}
