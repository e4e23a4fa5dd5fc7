// SPDX-License-Identifier: GPL-3.0-or-later
// The run as both front ends make it: the log entry, its date, and what a refused or
// failing run leaves behind.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "Platform.h"
#include "RunDriver.h"
#include "RunLog.h"
#include "test_support.h"

namespace {

class RunDriverTest : public ::testing::Test {
 protected:
  // Takes away whatever fault hook a test sets, however it ends.
  platform::ScopedFaultHook faults_{nullptr};
  platform::ScopedMountTables mounts_{{}};

  RunParams Params() const {
    RunParams params;
    params.source = src;
    params.destination = dst;
    params.suffix = "tel= oppo";
    params.filter_text = "*.*";
    params.log_path = tmp / "run.log";
    return params;
  }

  TempDir tmp;
  std::string src = tmp / "src";
  std::string dst = tmp / "dst";
  RunState state;
  FilterState filter;
  RecordingView view;
};

TEST(LogDateTime, DayFirstWhateverTheLocaleAndNoTimeAtMidnight) {
  ::setenv("TZ", "Europe/Paris", 1);
  ::tzset();
  const char* locales[] = {"C", "C.UTF-8", "en_US.UTF-8"};
  for (const char* locale : locales) {
    std::setlocale(LC_ALL, locale);
    EXPECT_EQ(LogDateTime(LocalTime(2026, 3, 15, 10) + 11 * 60 + 12), "15/03/2026 10:11:12")
        << locale;
    EXPECT_EQ(LogDateTime(LocalTime(2026, 7, 4, 0)), "04/07/2026") << locale;
    EXPECT_EQ(LogDateTime(LocalTime(2026, 7, 4, 0) + 1), "04/07/2026 00:00:01") << locale;
  }
  std::setlocale(LC_ALL, "C");
}

TEST_F(RunDriverTest, OneEntryIsAppendedToTheLogAfterWhatItHeld) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  WriteFile((tmp / "run.log"), "earlier\r\nlast line without its end");
  ASSERT_EQ(platform::MakeFolders(dst), 0);
  RunDriver run(Params(), state, filter, view);
  ASSERT_FALSE(run.Start());
  run.Walk();
  const RunOutcome outcome = run.Finish();
  EXPECT_EQ(outcome.log_error, 0);
  EXPECT_EQ(outcome.flush_error, 0);
  EXPECT_EQ(state.CopiedCount, 1);
  std::vector<std::string> expected = {"earlier", "last line without its end"};
  expected.insert(expected.end(), run.OpeningLines().begin(), run.OpeningLines().end());
  expected.insert(expected.end(), outcome.closing_lines.begin(), outcome.closing_lines.end());
  EXPECT_EQ(SplitLogLines(ReadFile((tmp / "run.log"))), expected);
  EXPECT_EQ(outcome.closing_lines.front(),
            std::string(39, ' ') + "---> 1 fichiers dans 1 dossiers   = 1 fichiers copiés");
}

// The system tells a failed write to one flush only: one that a flush met while the
// copies were still being made reaches the outcome, though the final flush finds none.
TEST_F(RunDriverTest, AWriteErrorMetByAFlushDuringTheWalkReachesTheOutcome) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  WriteFile(src + "/2026-03-15 b.jpg", "b");
  ASSERT_EQ(platform::MakeFolders(dst), 0);
  std::atomic<int> flushes{0};
  platform::ScopedFaultHook hook([&](platform::Call call, std::string_view) {
    if (call == platform::Call::Flush) return ++flushes == 1 ? EIO : 0;
    // The copies last until a flush has come, as a long run's do.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (call == platform::Call::CopyData && flushes == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
  });
  RunDriver run(Params(), state, filter, view);
  ASSERT_FALSE(run.Start());
  run.Walk();
  const RunOutcome outcome = run.Finish();
  EXPECT_EQ(state.CopiedCount, 2);
  EXPECT_GE(flushes, 2);
  EXPECT_EQ(outcome.flush_error, EIO);
}

// What only the creation reveals is still refused before any line is written.
TEST_F(RunDriverTest, ADestinationThatCannotBeMadeIsRefusedBeforeAnythingIsWritten) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  RunParams params = Params();
  params.create_destination = true;
  faults_.Set([](platform::Call call, std::string_view) {
    return call == platform::Call::MakeFolder ? EIO : 0;
  });
  RunDriver run(params, state, filter, view);
  const Refusal refusal = run.Start();
  EXPECT_EQ(refusal.reason, Refusal::Reason::DestinationNotCreatable);
  EXPECT_NE(refusal.message.find("erreur d'entrée-sortie"), std::string::npos) << refusal.message;
  EXPECT_EQ(TreeOf(tmp.path()), (std::vector<std::string>{"src/", "src/2026-03-15 a.jpg"}));
}

// A run given up while its censuses count a large tree stops counting at once and says
// nothing more: no log entry, no opening lines.
TEST_F(RunDriverTest, ARunGivenUpDuringItsCensusStopsCounting) {
  for (const char* folder : {"a", "a/b", "a/b/c", "a/b/c/d"})
    WriteFile(src + "/" + folder + "/2026-03-15 x.jpg", "x");
  std::atomic<bool> cancelled{false};
  int listed_after = 0;
  faults_.Set([&](platform::Call call, std::string_view path) {
    if (call != platform::Call::List || path.find("/src") == path.npos) return 0;
    if (cancelled) ++listed_after;
    cancelled = true;  // the user gives up as the count begins
    return 0;
  });
  RunParams params = Params();
  params.create_destination = true;
  RunDriver run(params, state, filter, view);
  run.CancelledBy(cancelled);
  EXPECT_EQ(run.Start().reason, Refusal::Reason::Cancelled);
  EXPECT_EQ(listed_after, 0);
  EXPECT_FALSE(Exists(tmp / "run.log"));
}

// The name systemd gives the mount unit of `path`, as `systemd-escape --path` makes it.
std::string UnitName(const std::string& path) {
  std::string name;
  for (std::size_t at = 1; at < path.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(path[at]);
    if (c == '/') {
      name += '-';
    } else if (std::isalnum(c) || c == ':' || c == '_' || (c == '.' && at > 1)) {
      name += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      name += escaped;
    }
  }
  return name + ".mount";
}

// A disk the system lists among those it mounts (fstab, or a systemd mount unit) and
// that is not mounted: its empty mount point lies on the disk above, which a run would
// fill in its place. Refused as a missing destination is, before anything is written.
// Both sides are compared as the kernel mounts them, links followed, and a unit is read
// as systemd reads it.
TEST_F(RunDriverTest, ADestinationOnAListedDiskThatIsNotMountedIsRefused) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  const std::string media = tmp / "media/photos", backup = tmp / "backup",
                    card = tmp / "run/card", other = tmp / "other";
  for (const std::string& folder : {media, backup, card, other})
    ASSERT_EQ(platform::MakeFolders(folder), 0);
  ASSERT_EQ(::symlink(media.c_str(), (tmp / "shortcut").c_str()), 0);
  // A mount point written through a link, as "/media/card" where /media leads to /run/media.
  ASSERT_EQ(::symlink((tmp / "run").c_str(), (tmp / "linked").c_str()), 0);
  WriteFile(tmp / "fstab", "# a comment\nUUID=0A1B / ext4 defaults 0 1\n"
                           "UUID=2C3D " + media + " exfat noauto,nofail 0 0\n"
                           "/dev/sdd1 " + tmp / "linked/card" + " vfat noauto 0 0\n");
  // Blanks around "=", comments, another section's Where=, and the last assignment wins.
  WriteFile(tmp / ("units/" + UnitName(backup)),
            "[Unit]\nWhere=/elsewhere\n\n[Mount]\n# Where=/elsewhere\nWhat = /dev/sdb1\n"
            "Where=/elsewhere\n; the disk of the backups\nWhere= " + backup + " \n");
  // A Where= other than the unit's name says: systemd refuses to mount it.
  WriteFile(tmp / "units/other.mount", "[Mount]\nWhat=/dev/sde1\nWhere=" + other + "\n");
  mounts_.Set({tmp / "fstab", tmp / "units", tmp / "mounts"});
  const struct {
    const char* name;
    std::string destination;
    bool refused;
  } cases[] = {
      {"the mount point", media, true},
      {"a folder under it, to be made", media + "/2026/", true},
      {"reached through a link", tmp / "shortcut", true},
      {"a mount unit's", backup, true},
      {"beside it", tmp / "media", false},
      {"listed through a link", card, true},
      {"listed and reached through a link", tmp / "linked/card/2026", true},
      {"a unit systemd refuses", other, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    for (const bool mounted : {false, true}) {
      // The kernel lists a mount point with its links followed.
      WriteFile(tmp / "mounts", "/dev/sda1 / ext4 rw 0 0\n" +
                                    (mounted ? "/dev/sdb1 " + media + " exfat rw 0 0\n/dev/sdc1 " +
                                                   backup + " ext4 rw 0 0\n/dev/sdd1 " + card +
                                                   " vfat rw 0 0\n"
                                             : std::string()));
      RunParams params = Params();
      params.destination = row.destination;
      params.create_destination = true;
      if (row.refused && !mounted) {
        const Refusal refusal = CheckRun(params);
        EXPECT_EQ(refusal.reason, Refusal::Reason::DiskNotMounted);
        EXPECT_EQ(refusal.message, "Problème : le disque de <" + row.destination + "> n'est pas monté");
        RunDriver run(params, state, filter, view);
        EXPECT_TRUE(run.Start());
      } else {
        EXPECT_FALSE(CheckRun(params)) << (mounted ? "mounted" : "not mounted");
      }
    }
  }
  for (const std::string& folder : {media, backup, card}) EXPECT_TRUE(TreeOf(folder).empty());
  EXPECT_FALSE(Exists(tmp / "run.log"));
}

TEST_F(RunDriverTest, ALogThatCannotBeWrittenIsSaidAndTheCopiesStand) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  ASSERT_EQ(platform::MakeFolders(dst), 0);
  faults_.Set([](platform::Call call, std::string_view) {
    return call == platform::Call::WriteOwnFile ? ENOSPC : 0;
  });
  RunDriver run(Params(), state, filter, view);
  ASSERT_FALSE(run.Start());
  run.Walk();
  EXPECT_EQ(run.Finish().log_error, ENOSPC);
  EXPECT_EQ(ReadFile(dst + "/2026-03-01 tel= oppo/2026-03-15 a.jpg"), "a");
  EXPECT_FALSE(Exists((tmp / "run.log")));
}

// The option reaches the walk: a photo downloaded today lands in the month it was taken.
TEST_F(RunDriverTest, CaptureDatesAreReadOnlyWhenAsked) {
  WriteFile(src + "/test1.jpg", ReadFile(std::string(TRIMAGOR_TEST_DATA) + "/exif/test1.jpg"),
            LocalTime(2026, 5, 4));
  ASSERT_EQ(platform::MakeFolders(dst), 0);
  for (const bool capture_dates : {false, true}) {
    RunParams params = Params();
    params.dry_run = true;
    params.capture_dates = capture_dates;
    view.lines.clear();
    RunDriver run(params, state, filter, view);
    ASSERT_FALSE(run.Start());
    run.Walk();
    const auto lines = view.LinesStartingWith("  copierait");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "  copierait 1  ==> " + dst +
                            (capture_dates ? "/2013-02-01 tel= oppo/test1.jpg  (exif)"
                                           : "/2026-05-01 tel= oppo/test1.jpg"));
  }
}

// A stop says "Stoppé" only when it left something undone: pressed as the last copy
// ends, the run ended all the same.
TEST_F(RunDriverTest, AStopIsAStopOnlyWhenItLeftFilesBehind) {
  // Sets the stop flag when told the `at`th line that starts with `head`.
  struct StoppingView : RecordingView {
    RunState* state = nullptr;
    std::string head;
    int at = 0;
    void Tell(const RunEvent& event) override {
      RecordingView::Tell(event);
      if (lines.back().rfind(head, 0) == 0 && --at == 0) state->StopRequested = true;
    }
  };
  for (int i = 0; i < 3; ++i) WriteFile(src + "/2026-03-1" + std::to_string(i) + " a.jpg", "a");
  const struct {
    const char* head;
    int at;
    bool stopped;
  } cases[] = {{"SourceFile = ", 1, true}, {"  copie ", 3, false}};
  for (const auto& c : cases) {
    RunParams params = Params();
    params.destination = tmp / (std::string("dst") + std::to_string(c.at));
    params.create_destination = true;
    StoppingView stopping;
    stopping.state = &state;
    stopping.head = c.head;
    stopping.at = c.at;
    RunDriver run(params, state, filter, stopping);
    ASSERT_FALSE(run.Start());
    run.Walk();
    const RunOutcome outcome = run.Finish();
    EXPECT_TRUE(state.StopRequested) << c.head;
    EXPECT_EQ(outcome.stopped, c.stopped) << c.head;
    if (!c.stopped) {
      EXPECT_EQ(state.CopiedCount, 3) << c.head;
    }
  }
}

// Two programs ending their runs at once: each entry stays whole and on lines of its own.
TEST(AppendLines, ConcurrentWritersNeverMixTheirLines) {
  TempDir tmp;
  const std::string log = tmp / "run.log";
  constexpr int kWriters = 4;
  constexpr int kEntries = 200;
  pid_t children[kWriters];
  for (int w = 0; w < kWriters; ++w) {
    children[w] = ::fork();
    if (children[w] == 0) {
      for (int i = 0; i < kEntries; ++i) {
        const std::string mark = std::to_string(w) + "-" + std::to_string(i);
        const std::string entry = JoinLogLines({"begin " + mark, std::string(3000, 'x'), "end " + mark});
        if (platform::AppendLines(log, entry) != 0) ::_exit(1);
      }
      ::_exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<std::string> lines = SplitLogLines(ReadFile(log));
  ASSERT_EQ(lines.size(), 3u * kWriters * kEntries);
  for (std::size_t i = 0; i < lines.size(); i += 3) {
    ASSERT_EQ(lines[i].rfind("begin ", 0), 0u) << i;
    EXPECT_EQ(lines[i + 1], std::string(3000, 'x'));
    EXPECT_EQ(lines[i + 2], "end " + lines[i].substr(6));
  }
}

}  // namespace

// After the run's line, which files that read the log rely on, the entry says what went
// wrong, a stop, the options and where the checksums went.
TEST_F(RunDriverTest, TheLogSaysAStopAFullDiskAndTheOptionsAfterTheRunsLine) {
  for (int i = 0; i < 6; ++i) WriteFile(src + "/2026-03-1" + std::to_string(i) + " a.jpg", "a");
  const std::string arrow = std::string(39, ' ') + "---> ";
  const std::string list = tmp / "sums.xxh3";
  struct Case {
    const char* label;
    bool verify, keep_both, skip_sorted, stop, full;
    std::vector<std::string> after;  // the lines between the run's line and the empty one
  };
  const Case cases[] = {
      {"a default run", false, false, false, false, false, {}},
      {"options",
       true,
       true,
       true,
       false,
       false,
       {arrow + "options : copies vérifiées, garder les deux, déjà triées non recopiées",
        arrow + "sommes de contrôle ajoutées à <" + list + ">"}},
      {"stopped", false, false, false, true, false, {arrow + "Stoppé au bout de "}},
      {"full", false, false, false, false, true,
       {arrow + "1 fichiers en échec", arrow + "arrêt : destination pleine, "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir fresh;
    RunParams params = Params();
    params.destination = fresh / "dst";
    params.create_destination = true;
    params.verify = c.verify;
    params.checksums_path = c.verify ? list : std::string();
    params.keep_both = c.keep_both;
    params.skip_sorted = c.skip_sorted;
    std::atomic<int> copies{0};
    platform::ScopedFaultHook hook([&](platform::Call call, std::string_view) {
      return c.full && call == platform::Call::CopyData && ++copies > 2 ? ENOSPC : 0;
    });
    RunDriver run(params, state, filter, view);
    ASSERT_FALSE(run.Start());
    state.StopRequested = c.stop;
    run.Walk();
    const RunOutcome outcome = run.Finish();
    ASSERT_EQ(outcome.closing_lines.size(), c.after.size() + 2);
    EXPECT_EQ(outcome.closing_lines.front().rfind(arrow, 0), 0u);
    EXPECT_NE(outcome.closing_lines.front().find(" fichiers copiés"), std::string::npos);
    for (std::size_t i = 0; i < c.after.size(); ++i)
      EXPECT_EQ(outcome.closing_lines[i + 1].rfind(c.after[i], 0), 0u) << outcome.closing_lines[i + 1];
    EXPECT_EQ(outcome.closing_lines.back(), "");
  }
}

// A whole dry run, from its checks to its closing lines, leaves the destination as it
// found it: no month folder, no log or checksum list, no probe.
TEST_F(RunDriverTest, ADryRunLeavesTheDestinationAsItFoundIt) {
  const std::time_t when = LocalTime(2026, 3, 15);
  WriteFile(src + "/2026-03-15 a.jpg", "a", when);
  WriteFile(src + "/2026-03-15 b.jpg", "b", when);
  WriteFile(src + "/2026-04-02 été: c.jpg", "c", LocalTime(2026, 4, 2));
  WriteFile(dst + "/2026-03-01 tel= oppo/2026-03-15 b.jpg", "other b", when + 1);
  const auto listing = [&] {
    std::vector<std::string> files;
    for (const std::string& path : TreeOf(dst))
      files.push_back(path.ends_with("/") ? path : path + " " + ReadFile(dst + "/" + path));
    return files;
  };
  const std::vector<std::string> before = listing();
  RunParams params = Params();
  params.dry_run = true;
  params.keep_both = true;
  params.verify = true;
  params.log_path = dst + "/run.log";
  params.checksums_path = dst + "/sums.xxh3";
  RunDriver run(params, state, filter, view);
  ASSERT_FALSE(run.Start());
  SpaceFigures figures;
  EXPECT_EQ(run.Space(figures), 0);
  run.Walk();
  run.Finish();
  EXPECT_EQ(state.CopiedCount, 3);
  EXPECT_EQ(listing(), before);
}

// The environment a run is given is the one its steps work in, whatever that of the
// thread running them.
TEST_F(RunDriverTest, ARunWorksInTheEnvironmentItIsGiven) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  ASSERT_EQ(platform::MakeFolders(dst), 0);
  RunParams params = Params();
  params.env = std::make_shared<platform::Env>();
  params.env->faults = [](platform::Call call, std::string_view) {
    return call == platform::Call::Flush ? EIO : 0;
  };
  RunDriver run(params, state, filter, view);
  ASSERT_FALSE(run.Start());
  run.Walk();
  EXPECT_EQ(run.Finish().flush_error, EIO);
  EXPECT_EQ(state.CopiedCount, 1);
  // This thread's own environment was not touched.
  platform::Folder folder;
  ASSERT_EQ(platform::OpenFolder(dst, folder), 0);
  EXPECT_EQ(platform::FlushFileSystem(folder), 0);
}
