// SPDX-License-Identifier: GPL-3.0-or-later
// What users trust the program with: killed at any moment, out of space, refused by
// permissions or fed hostile names, it never replaces a file, never leaves half a file
// under a target name, never changes the source, and names what it could not copy.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>

#include "DateRule.h"
#include "Util.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

struct Snapshot {
  std::string content;
  std::time_t mtime;
  bool operator==(const Snapshot&) const = default;
};

// Every regular file below `root`, by path relative to it.
std::map<std::string, Snapshot> FilesOf(const std::string& root) {
  std::map<std::string, Snapshot> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().string();
    files[fs::relative(entry.path(), root).string()] = {ReadFile(path), MTime(path)};
  }
  return files;
}

// Where a source file must land, computed apart from the walk.
std::string ExpectedTarget(const std::string& name, std::time_t mtime) {
  uint16_t y = 0, m = 0, d = 0;
  int year = 0, month = 0;
  if (DateFromName(name, y, m, d)) {
    year = y, month = m;
  } else {
    std::tm tm;
    ::localtime_r(&mtime, &tm);
    year = tm.tm_year + 1900, month = tm.tm_mon + 1;
  }
  char folder[64];
  std::snprintf(folder, sizeof folder, "%04d-%02d-01 tel= oppo/", year, month);
  return folder + name;
}

// Runs `body` in a child process and returns what it wrote to the given descriptor.
std::string InChild(const std::function<void(int out)>& body, int* status = nullptr) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    body(pipe_fds[1]);
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int child_status = 0;
  ::waitpid(pid, &child_status, 0);
  if (status != nullptr) *status = child_status;
  return out;
}

void WriteAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

class CrashSafety : public ::testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(Temporaries, CrashSafety, ::testing::Values(true, false),
                         [](const auto& param_info) { return param_info.param ? "Unnamed" : "HiddenName"; });

TEST_P(CrashSafety, KilledAtRandomMomentsThenRunAgainLeavesOneWholeCopyOfEach) {
  // As on a memory card's file system, which has no unnamed files.
  platform::ScopedFaultHook faults(GetParam() ? platform::FaultHook() : [](platform::Call call, std::string_view) {
    return call == platform::Call::TempFile ? EOPNOTSUPP : 0;
  });
  TempDir tmp;
  const std::string src = tmp / "src", dst = tmp / "dst";
  std::mt19937 random(20261215);
  for (int i = 0; i < 2000; ++i) {
    const std::time_t when = LocalTime(2024, 1, 1) + i * 40000;
    const std::string name = i % 2 ? "IMG_" + std::to_string(i) + ".jpg"
                                   : "2025-0" + std::to_string(1 + i % 9) + "-1" +
                                         std::to_string(i % 10) + " " + std::to_string(i) + ".jpg";
    WriteFile(src + "/f" + std::to_string(i % 12) + "/" + name, std::string(16384, char('a' + i % 26)), when);
  }
  for (int i = 0; i < 6; ++i) {
    std::string big(4 << 20, 'x');
    big[static_cast<std::size_t>(i)] = 'y';
    WriteFile(src + "/big/DSC_" + std::to_string(i) + ".JPG", big, LocalTime(2025, 5, 5));
  }
  const auto source = FilesOf(src);

  int kills = 0;
  for (int attempt = 0; attempt < 200 && kills < 24; ++attempt) {
    // Take away part of what was done, so that every attempt has copying left to do.
    if (fs::exists(dst)) {
      if (random() % 4 == 0) {
        fs::remove_all(dst);
      } else {
        std::vector<fs::path> months;
        for (const auto& entry : fs::directory_iterator(dst)) months.push_back(entry.path());
        if (!months.empty()) fs::remove_all(months[random() % months.size()]);
      }
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      Sorter sorter;
      sorter.Run(src, dst);
      ::_exit(0);
    }
    ::usleep(static_cast<useconds_t>(500 + random() % 30000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) ++kills;
  }
  EXPECT_GE(kills, 20);

  Sorter sorter;
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.state.FailedCount, 0);
  faults.Restore();
  std::map<std::string, Snapshot> expected;
  for (const auto& [path, snapshot] : source)
    expected[ExpectedTarget(fs::path(path).filename().string(), snapshot.mtime)] = snapshot;
  EXPECT_TRUE(FilesOf(dst) == expected) << "the destination holds other files or other content";
  EXPECT_TRUE(FilesOf(src) == source) << "the source changed";
}

TEST(DiskFull, FilesThatDoNotFitAreNamedAndASecondRunCompletesTheSet) {
  TempDir tmp;
  const std::string src = tmp / "src", mnt = tmp / "small";
  ::mkdir(mnt.c_str(), 0755);
  if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  for (int i = 0; i < 6; ++i)
    WriteFile(src + "/2026-03-1" + std::to_string(i) + " big.jpg", std::string(300000, char('a' + i)));
  const std::string month = mnt + "/2026-03-01 tel= oppo";

  Sorter first;
  first.Run(src, mnt);
  // The first copy that does not fit is named; the files after it are counted.
  EXPECT_EQ(first.state.FailedCount, 1);
  EXPECT_EQ(first.state.CopiedCount + first.state.FailedCount + first.state.LeftCount, 6);
  for (const auto& line : first.view.LinesStartingWith("  échec "))
    EXPECT_TRUE(line.ends_with("  (plus de place sur le disque)")) << line;
  EXPECT_EQ(first.view.LinesStartingWith("  arrêt : destination pleine, ").size(), 1u);
  auto copies = FilesOf(month);
  EXPECT_EQ(copies.size(), static_cast<std::size_t>(first.state.CopiedCount));
  for (const auto& [name, copy] : copies) EXPECT_EQ(copy.content, ReadFile(src + "/" + name)) << name;

  ASSERT_EQ(::mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT, "size=8m"), 0);
  Sorter second;
  second.Run(src, mnt);
  EXPECT_EQ(second.state.FailedCount, 0);
  EXPECT_EQ(second.state.CopiedCount, first.state.FailedCount + first.state.LeftCount);
  copies = FilesOf(month);
  EXPECT_EQ(copies.size(), 6u);
  for (const auto& [name, copy] : copies) EXPECT_EQ(copy.content, ReadFile(src + "/" + name)) << name;
  ::umount2(mnt.c_str(), MNT_DETACH);
}

TEST(Permissions, UnreadableFolderAndFileAreNamedForAnOrdinaryUser) {
  TempDir tmp;
  const std::string src = tmp / "src", dst = tmp / "dst";
  WriteFile(src + "/2026-03-15 open.jpg", "open");
  WriteFile(src + "/2026-03-16 secret.jpg", "secret");
  WriteFile(src + "/locked/2026-03-17 inside.jpg", "inside");
  ::mkdir(dst.c_str(), 0777);
  for (const std::string& path : {tmp.path(), src, dst}) ::chmod(path.c_str(), 0777);
  ::chmod((src + "/2026-03-16 secret.jpg").c_str(), 0);
  ::chmod((src + "/locked").c_str(), 0);

  int status = 0;
  const std::string lines = InChild(
      [&](int out) {
        // Root reads everything: look at it as the user "nobody" would.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        Sorter sorter;
        sorter.Run(src, dst);
        for (const auto& line : sorter.view.lines) WriteAll(out, line + "\n");
      },
      &status);
  ::chmod((src + "/locked").c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "could not become an ordinary user";
  EXPECT_NE(lines.find("  illisible " + src + "/locked  (accès refusé)\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("  ==> " + dst + "/2026-03-01 tel= oppo/2026-03-16 secret.jpg  (accès refusé)\n"),
            std::string::npos)
      << lines;
  EXPECT_EQ(ReadFile(dst + "/2026-03-01 tel= oppo/2026-03-15 open.jpg"), "open");
  EXPECT_FALSE(Exists(dst + "/2026-03-01 tel= oppo/2026-03-16 secret.jpg"));
}

TEST(HostileTrees, LongNamesDevicesAndTwinNames) {
  TempDir tmp;
  const std::string src = tmp / "src", dst = tmp / "dst";
  const std::string longest = "2026-03-15 " + std::string(240, 'x') + ".jpg";  // 255 bytes
  ASSERT_EQ(longest.size(), 255u);
  WriteFile(src + "/" + longest, "long");
  WriteFile(src + "/a/2026-04-15 twin.jpg", "first twin");
  WriteFile(src + "/b/2026-04-15 twin.jpg", "second twin");
  ASSERT_EQ(::symlink("/dev/null", (src + "/2026-05-15 device.jpg").c_str()), 0);

  for (const bool unnamed_files : {true, false}) {
    SCOPED_TRACE(unnamed_files ? "unnamed temporary" : "hidden temporary name");
    fs::remove_all(dst);
    platform::ScopedFaultHook faults(unnamed_files ? platform::FaultHook() : [](platform::Call call, std::string_view) {
      return call == platform::Call::TempFile ? EOPNOTSUPP : 0;
    });
    Sorter sorter;
    sorter.Run(src, dst);
    faults.Restore();
    EXPECT_EQ(ReadFile(dst + "/2026-03-01 tel= oppo/" + longest), "long");
    // Twins: the first one met is copied, the other finds its name taken by another file.
    EXPECT_EQ(sorter.state.ProcessedCount, 3);
    EXPECT_EQ(sorter.state.CopiedCount, 2);
    EXPECT_EQ(sorter.state.FailedCount, 0);
    EXPECT_EQ(sorter.state.ConflictCount, 1);
    EXPECT_EQ(sorter.view.LinesStartingWith("  ignoré (fichier spécial) ").size(), 1u);
    EXPECT_EQ(TreeOf(dst).size(), 4u);  // two month folders, two files
  }
}

// Each folder is opened through its parent, so a path longer than any call accepts is
// walked like any other.
TEST(HostileTrees, FolderBeyondThePathLimitIsWalked) {
  TempDir tmp;
  const std::string src = tmp / "src", dst = tmp / "dst";
  WriteFile(src + "/2026-03-15 shallow.jpg", "s");
  // Build the chain through descriptors: its full path is longer than any call accepts.
  const std::string level(200, 'd');
  int fd = ::open(src.c_str(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < 25; ++i) {
    ASSERT_EQ(::mkdirat(fd, level.c_str(), 0755), 0);
    const int next = ::openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
  }
  ::close(::openat(fd, "2026-03-16 deep.jpg", O_WRONLY | O_CREAT, 0644));
  ::close(fd);

  Sorter sorter;
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.state.FailedCount, 0);
  EXPECT_EQ(sorter.state.CopiedCount, 2);
  EXPECT_TRUE(Exists(dst + "/2026-03-01 tel= oppo/2026-03-15 shallow.jpg"));
  EXPECT_TRUE(Exists(dst + "/2026-03-01 tel= oppo/2026-03-16 deep.jpg"));
  // The temporary folder's own clean-up goes by path; remove the chain by descriptors.
  EXPECT_EQ(std::system(("rm -rf '" + src + "'").c_str()), 0);
}

TEST(StaleTemporaries, OnlyOursWhoseWriterHasEndedAreRemoved) {
  TempDir tmp;
  const std::string src = tmp / "src", dst = tmp / "dst";
  const std::string month = dst + "/2026-03-01 tel= oppo";
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  WriteFile(month + "/.trimagor-0123456789abcdef.tmp", "left by a run that was killed");
  // Files that merely look like ours: an older naming with a process id that no longer
  // runs, and other digits. They may be the user's.
  const std::vector<std::string> lookalikes = {".trimagor-999999-1.tmp", ".trimagor-0123456789ABCDEF.tmp",
                                               ".trimagor-0123.tmp", ".trimagor-0123456789abcdef.tmp.jpg"};
  for (const auto& name : lookalikes) WriteFile(month + "/" + name, "the user's");
  // A run still writing its temporary, from another process (or PID namespace).
  const std::string live = month + "/.trimagor-fedcba9876543210.tmp";
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t writer = ::fork();
  if (writer == 0) {
    const int fd = ::open(live.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    WriteAll(ready[1], "x");
    char byte;
    (void)!::read(release[0], &byte, 1);
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);

  platform::ScopedFaultHook faults(
      [](platform::Call call, std::string_view) { return call == platform::Call::TempFile ? EOPNOTSUPP : 0; });
  Sorter sorter;
  sorter.Run(src, dst);
  faults.Restore();
  WriteAll(release[1], "x");
  ::waitpid(writer, nullptr, 0);

  EXPECT_EQ(ReadFile(month + "/2026-03-15 a.jpg"), "a");
  EXPECT_FALSE(Exists(month + "/.trimagor-0123456789abcdef.tmp"));
  EXPECT_TRUE(Exists(live));
  for (const auto& name : lookalikes) EXPECT_EQ(ReadFile(month + "/" + name), "the user's") << name;
}
