// SPDX-License-Identifier: GPL-3.0-or-later
// A run over a destination that already holds files: the look at each taken name is
// made on the copy threads, and its outcome still comes in the walk's order.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>

#include "RunTexts.h"
#include "platform/Errors.h"
#include "run_fixture.h"

namespace {

class RerunTest : public RunFixture {};

}  // namespace

TEST(ProbeOpen, OpensOnlyARegularFileReachedWithoutALink) {
  TempDir tmp;
  WriteFile(tmp / "file", "bytes");
  ASSERT_EQ(::mkdir((tmp / "folder").c_str(), 0755), 0);
  ASSERT_EQ(::symlink((tmp / "file").c_str(), (tmp / "link").c_str()), 0);
  ASSERT_EQ(::symlink((tmp / "nowhere").c_str(), (tmp / "dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);
  platform::Folder folder;
  ASSERT_EQ(platform::OpenFolder(tmp.path(), folder), 0);
  struct Row {
    const char* name;
    platform::Presence presence;
    bool open;
  };
  // Links and special files answer as Probe does, and are left for the caller to open.
  for (const Row& row : {Row{"file", platform::Presence::File, true},
                         Row{"missing", platform::Presence::Absent, false},
                         Row{"folder", platform::Presence::Folder, false},
                         Row{"link", platform::Presence::File, false},
                         Row{"dangling", platform::Presence::File, false},
                         Row{"fifo", platform::Presence::File, false}}) {
    SCOPED_TRACE(row.name);
    platform::Presence presence = platform::Presence::Absent;
    platform::ReadOnlyFile file;
    ASSERT_EQ(platform::ProbeOpen(folder, row.name, presence, file), 0);
    EXPECT_EQ(presence, row.presence);
    EXPECT_EQ(file.handle() >= 0, row.open);
    if (row.open) {
      EXPECT_EQ(file.size(), 5u);
    }
  }
}

TEST_F(RerunTest, EachOutcomeFollowsItsOwnFileWithItsOwnNumber) {
  const std::time_t when = LocalTime(2026, 3, 15);
  const std::string start(70000, 's');  // longer than the sample
  // name -> (source, what the destination holds under that name, its time)
  WriteFile(src + "/2026-03-15 same.jpg", "same", when);
  WriteFile(month + "/2026-03-15 same.jpg", "same", when);
  WriteFile(src + "/2026-03-15 twin.jpg", "abcd", when);
  WriteFile(month + "/2026-03-15 twin.jpg", "ABCD", when);
  WriteFile(src + "/2026-03-15 new.jpg", "new", when);
  ASSERT_EQ(::mkdir((month + "/2026-03-15 folder.jpg").c_str(), 0755), 0);
  WriteFile(src + "/2026-03-15 folder.jpg", "folder", when);
  WriteFile(tmp / "elsewhere/2026-03-15 link.jpg", "link", when);
  ASSERT_EQ(::symlink((tmp / "elsewhere/2026-03-15 link.jpg").c_str(),
                      (month + "/2026-03-15 link.jpg").c_str()), 0);
  WriteFile(src + "/2026-03-15 link.jpg", "link", when);
  // Same size and first bytes, times 10 s apart: the rest of the bytes decide.
  WriteFile(src + "/2026-03-15 retimed.jpg", start + "tail", when);
  WriteFile(month + "/2026-03-15 retimed.jpg", start + "tail", when + 10);
  WriteFile(src + "/2026-03-15 late.jpg", start + "tail", when);
  WriteFile(month + "/2026-03-15 late.jpg", start + "TAIL", when + 10);

  SayingSorter run;
  run.Run(src, dst);
  const std::map<std::string, std::string> outcome = {
      {"same", "déjà présent"}, {"twin", "conflit"},   {"new", "copie"},   {"folder", "échec"},
      {"link", "déjà présent"}, {"retimed", "déjà présent"}, {"late", "conflit"}};
  int32_t processed = 0;
  const std::vector<std::string>& lines = run.view.lines;
  ASSERT_EQ(lines.size(), 2 * outcome.size());
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    const std::string head = "SourceFile = " + src + "/2026-03-15 ";
    ASSERT_EQ(lines[i].rfind(head, 0), 0u) << lines[i];
    const std::string stem = lines[i].substr(head.size(), lines[i].size() - head.size() - 4);
    const std::string target = month + "/2026-03-15 " + stem + ".jpg";
    ++processed;
    const std::string& said = outcome.at(stem);
    using Kind = RunEvent::Kind;
    const Kind kind = said == "déjà présent" ? Kind::AlreadyThere
                      : said == "conflit"    ? Kind::Conflict
                      : said == "copie"      ? Kind::Copied
                                             : Kind::Failed;
    const int error = kind == Kind::Failed ? platform::kFolderInTheWay : 0;
    const std::string expected =
        EventLine(RunEvent::OfFile(kind, processed, target, error));
    EXPECT_EQ(lines[i + 1], expected);
  }
  EXPECT_EQ(run.state.AlreadyThereCount, 3);
  EXPECT_EQ(run.state.ConflictCount, 2);
  EXPECT_EQ(run.state.FailedCount, 1);
  EXPECT_EQ(run.state.CopiedCount, 1);
}

// Looks that are done wait for the one before them to be shown: they must not keep
// their files open meanwhile, or a large card runs out of descriptors.
TEST_F(RerunTest, FilesLookedAtWhileAnEarlierLookIsHeldAreNotKeptOpen) {
  constexpr int kFiles = 300;
  const std::time_t when = LocalTime(2026, 3, 15);
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "/2026-03-15 " + std::to_string(i) + ".jpg";
    WriteFile(src + name, std::to_string(i), when);
    WriteFile(month + name, std::to_string(i), when);
  }
  std::mutex mutex;
  std::condition_variable seen;
  int compares = 0;
  faults_.Set([&](platform::Call call, std::string_view) {
    if (call != platform::Call::Compare) return 0;
    std::unique_lock<std::mutex> lock(mutex);
    if (++compares == 1) {
      // The first look waits for all the others, so that they all wait behind it.
      seen.wait_for(lock, std::chrono::seconds(60), [&] { return compares == kFiles; });
    } else {
      seen.notify_all();
    }
    return 0;
  });
  int open_now = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++open_now;
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit low = before;
  low.rlim_cur = static_cast<rlim_t>(open_now + kFiles / 3);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  SayingSorter run;
  run.Run(src, dst);
  ::setrlimit(RLIMIT_NOFILE, &before);
  EXPECT_EQ(compares, kFiles);
  EXPECT_EQ(run.state.FailedCount, 0);
  EXPECT_EQ(run.state.AlreadyThereCount, kFiles);
}
