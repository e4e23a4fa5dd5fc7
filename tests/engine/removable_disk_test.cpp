// SPDX-License-Identifier: GPL-3.0-or-later
// Memory cards and USB disks as users have them: FAT and exFAT served by FUSE, which
// offer neither hard links nor an exclusive rename, and take names that differ only in
// letter case for one name. Nothing there may be replaced: not by another copy of the
// same run, not by a second run at the same moment, not after a run killed halfway; and
// every "copie" line must name a file that holds what its source holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <latch>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "Platform.h"
#include "ReasonTexts.h"
#include "TakenName.h"
#include "mounted_image.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Format = MountedImage::Format;

const std::string kMarch = "2026-03-01 tel= oppo";

// What a source file holds: its card and name first, so that a file that ends up under
// another name, or from the other card, shows at once.
std::string Content(const std::string& card, const std::string& name, std::size_t size = 24 << 10) {
  std::string text = card + ":" + name + ":";
  text.resize(size, static_cast<char>('a' + name.size() % 26));
  return text;
}

std::string BaseName(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

// The target of every "  copie" line.
std::vector<std::string> CopiedTargets(const std::vector<std::string>& lines) {
  std::vector<std::string> targets;
  for (const auto& line : lines) {
    if (line.rfind("  copie ", 0) == 0) targets.push_back(line.substr(line.find("  ==> ") + 6));
  }
  return targets;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// Every file below `root`, by path, with what it holds.
std::map<std::string, std::string> FilesBelow(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files[entry.path().string()] = ReadFile(entry.path().string());
  }
  return files;
}

// Shows the walk's lines to a pipe as they come, so that a killed run leaves them all.
class PipeView : public RecordingView {
 public:
  explicit PipeView(int fd) : fd_(fd) {}
  void Tell(const RunEvent& event) override {
    const std::string text = EventLine(event) + "\n";
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  int fd_;
};

// Forks a run of `source` into `destination` that writes its lines to a pipe. Returns
// the child and the pipe's reading end.
std::pair<pid_t, int> StartRun(const std::string& source, const std::string& destination,
                               int start_signal = -1) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {-1, -1};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    char go;
    if (start_signal >= 0 && ::read(start_signal, &go, 1) != 1) ::_exit(3);
    RunState state;
    FilterState filter;
    ParseFilter("", filter);
    PipeView view(pipe_fds[1]);
    state.Reset(platform::Ticks());
    {
      SortRun run(state, filter, view);
      run.SortFolder(source, destination);
    }
    ::_exit(state.FailedCount == 0 ? 0 : 1);
  }
  ::close(pipe_fds[1]);
  return {pid, pipe_fds[0]};
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

}  // namespace

class RemovableDisk : public CardTest {
 protected:
  // Every file on the card holds what the source of that very name holds (or is one of
  // `kept`, the user's own, unchanged), and no temporary is left behind.
  void ExpectCardTrue(const std::map<std::string, std::string>& sources,
                      const std::map<std::string, std::string>& kept = {}) {
    for (const auto& [path, content] : FilesBelow(dst)) {
      const std::string name = BaseName(path);
      EXPECT_NE(name.rfind(".trimagor-", 0), 0u) << "temporary left: " << path;
      if (const auto own = kept.find(path); own != kept.end()) {
        EXPECT_EQ(content, own->second) << "replaced: " << path;
      } else if (const auto source = sources.find(name); source != sources.end()) {
        EXPECT_EQ(content, source->second) << "wrong content: " << path;
      } else {
        ADD_FAILURE() << "no source of that name: " << path;
      }
    }
  }

};

INSTANTIATE_TEST_SUITE_P(FileSystems, RemovableDisk, ::testing::Values(Format::ExFat, Format::Fat),
                         CardName);

TEST_P(RemovableDisk, NamesThatDifferOnlyInCaseMakeOneFileAndTheForecastAgrees) {
  std::map<std::string, std::string> sources;
  const auto add = [&](const std::string& folder, const std::string& name) {
    sources[name] = Content(folder, name);
    WriteFile(src + folder + "/" + name, sources[name]);
  };
  for (int i = 0; i < 60; ++i) {
    char upper[64], lower[64];
    std::snprintf(upper, sizeof upper, "2026-03-15 IMG_%03d.JPG", i);
    std::snprintf(lower, sizeof lower, "2026-03-15 img_%03d.jpg", i);
    add("", upper);
    add(i % 2 ? "" : "/sub", lower);  // side by side, or met later in a sub-folder
  }
  // Permission bits these file systems cannot keep: the copy goes on without them.
  ::chmod((src + "/2026-03-15 IMG_001.JPG").c_str(), 0666);
  // The user's own file, which neither twin may replace.
  const std::string theirs = dst + "/" + kMarch + "/2026-03-15 IMG_000.JPG";
  WriteFile(theirs, "theirs");

  Sorter forecast;
  forecast.state.Reset(0);
  {
    SortRun run(forecast.state, forecast.filter, forecast.view, SortRun::Mode::Dry);
    run.SortFolder(src, dst);
  }
  Sorter sorter;
  sorter.Run(src, dst);

  EXPECT_EQ(sorter.state.FailedCount, 0);
  EXPECT_EQ(sorter.state.CopiedCount, 59);  // one of each pair, but the user's
  EXPECT_EQ(forecast.state.CopiedCount, sorter.state.CopiedCount);
  const auto targets = CopiedTargets(sorter.view.lines);
  EXPECT_EQ(targets.size(), 59u);
  for (const auto& target : targets)
    EXPECT_EQ(ReadFile(target), sources[BaseName(target)]) << target;
  ExpectCardTrue(sources, {{theirs, "theirs"}});
  EXPECT_EQ(FilesBelow(dst).size(), 60u);
}

TEST_P(RemovableDisk, CopiesRacingForNamesThatDifferOnlyInCaseNeverReplaceEachOther) {
  // Straight to the copy, past the walk's own ordering: two threads name their copies at
  // the same moment, as two runs would.
  platform::Folder folder;
  ASSERT_EQ(platform::MakeAndOpenFolder(dst + "/race", folder), 0);
  std::latch* data_written = nullptr;
  faults_.Set([&](platform::Call call, std::string_view) {
    if (call == platform::Call::SetTimes) data_written->arrive_and_wait();
    return 0;
  });
  std::map<std::string, std::string> sources;
  ASSERT_EQ(::mkdir(src.c_str(), 0755), 0);
  platform::Folder source;
  ASSERT_EQ(platform::OpenFolder(src, source), 0);
  for (int i = 0; i < 40; ++i) {
    const std::string names[2] = {"RACE_" + std::to_string(i) + ".JPG",
                                  "race_" + std::to_string(i) + ".jpg"};
    platform::CopyResult results[2];
    int errors[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
      sources[names[side]] = Content(std::to_string(side), names[side], 64 << 10);
      WriteFile(src + "/" + names[side], sources[names[side]]);
    }
    std::latch start(2), both_written(2);
    data_written = &both_written;
    std::vector<std::thread> threads;
    for (int side = 0; side < 2; ++side) {
      threads.emplace_back([&, side] {
        start.arrive_and_wait();
        results[side] =
            platform::CopyNew(source, names[side], folder, names[side], errors[side]);
      });
    }
    for (auto& thread : threads) thread.join();
    SCOPED_TRACE(names[0]);
    for (int side = 0; side < 2; ++side) {
      ASSERT_NE(results[side], platform::CopyResult::Failed) << ReasonText(errors[side]);
    }
    ASSERT_EQ(
        (results[0] == platform::CopyResult::Copied) + (results[1] == platform::CopyResult::Copied),
        1);
    const int winner = results[0] == platform::CopyResult::Copied ? 0 : 1;
    EXPECT_EQ(ReadFile(dst + "/race/" + names[winner]), sources[names[winner]]);
  }
  EXPECT_EQ(FilesBelow(dst).size(), 40u);
  ExpectCardTrue(sources);
}

TEST_P(RemovableDisk, TwoRunsIntoOneFolderAtOnceReplaceNothingAndEachCopyLineIsTrue) {
  // Two cards with the same names (and some in other letter case), copied at once; enough
  // files that each run is still copying when the other starts.
  const int files = GetParam() == Format::ExFat ? 240 : 80;
  std::map<std::string, std::string> card_files[2];
  for (int card = 0; card < 2; ++card) {
    for (int i = 0; i < files; ++i) {
      std::string name =
          "2026-03-" + std::to_string(10 + i % 10) + " DSC_" + std::to_string(i) + ".JPG";
      if (card == 1 && i % 3 == 0)
        name = "2026-03-" + std::to_string(10 + i % 10) + " dsc_" + std::to_string(i) + ".jpg";
      card_files[card][name] = Content("card" + std::to_string(card), name);
      WriteFile(src + std::to_string(card) + "/" + name, card_files[card][name]);
    }
  }
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::pair<pid_t, int> runs[2];
  for (int card = 0; card < 2; ++card)
    runs[card] = StartRun(src + std::to_string(card), dst, go[0]);
  ASSERT_EQ(::write(go[1], "gg", 2), 2);
  std::vector<std::string> targets[2];
  for (int card = 0; card < 2; ++card) {
    targets[card] = CopiedTargets(SplitLines(ReadAll(runs[card].second)));
    int status = 0;
    ::waitpid(runs[card].first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << card << " failed";
  }
  ::close(go[0]);
  ::close(go[1]);

  // Each copy line holds its own card's file; together they account for every file.
  for (int card = 0; card < 2; ++card) {
    for (const auto& target : targets[card])
      EXPECT_EQ(ReadFile(target), card_files[card][BaseName(target)])
          << "card " << card << ": " << target;
  }
  EXPECT_EQ(targets[0].size() + targets[1].size(), static_cast<std::size_t>(files));
  EXPECT_EQ(FilesBelow(dst).size(), static_cast<std::size_t>(files));
  EXPECT_GT(targets[0].size() * targets[1].size(), 0u) << "the runs did not overlap";
}

TEST_P(RemovableDisk, RunKilledAtRandomMomentsThenRunAgainLeavesEveryFileWholeAndNoTemporary) {
  std::map<std::string, std::string> sources;
  for (int i = 0; i < 120; ++i) {
    const std::string name =
        "2026-0" + std::to_string(2 + i % 4) + "-15 IMG_" + std::to_string(i) + ".jpg";
    sources[name] = Content("card", name, i % 30 == 0 ? 2 << 20 : 24 << 10);
    WriteFile(src + "/f" + std::to_string(i % 5) + "/" + name, sources[name]);
  }
  // The user's file under a name the card also has: it must survive every attempt.
  const std::string theirs = dst + "/2026-01-01 tel= oppo/2026-01-15 keep.jpg";
  WriteFile(theirs, "theirs");
  sources["2026-01-15 keep.jpg"] = Content("card", "2026-01-15 keep.jpg");
  WriteFile(src + "/2026-01-15 keep.jpg", sources["2026-01-15 keep.jpg"]);

  std::mt19937 random(20261215);
  std::vector<std::string> targets;
  int kills = 0;
  for (int attempt = 0; attempt < 40 && kills < 10; ++attempt) {
    // Take away part of what was done, so that every attempt has copying left to do.
    for (const auto& entry : fs::directory_iterator(dst)) {
      if (entry.path().filename() != "2026-01-01 tel= oppo" && random() % 2 == 0)
        fs::remove_all(entry.path());
    }
    const auto [pid, lines] = StartRun(src, dst);
    ::usleep(static_cast<useconds_t>(2000 + random() % 150000));
    ::kill(pid, SIGKILL);
    const auto seen = CopiedTargets(SplitLines(ReadAll(lines)));
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) ++kills;
    // A line shown before the kill is true now, unless its folder was taken away above.
    for (const auto& target : seen) {
      if (Exists(target)) {
        EXPECT_EQ(ReadFile(target), sources[BaseName(target)]) << target;
      }
    }
  }
  EXPECT_GE(kills, 6);

  Sorter sorter;
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.state.FailedCount, 0);
  EXPECT_EQ(ReadFile(theirs), "theirs");
  for (const auto& target : CopiedTargets(sorter.view.lines))
    EXPECT_EQ(ReadFile(target), sources[BaseName(target)]);
  ExpectCardTrue(sources, {{theirs, "theirs"}});
  EXPECT_EQ(FilesBelow(dst).size(), sources.size());
}

TEST_P(RemovableDisk, NamesTheCardCannotStoreAreNamedInFrench) {
  WriteFile(src + "/2026-03-15 ok.jpg", "ok");
  WriteFile(src + "/2026-03-15 a:b.jpg", "colon");
  WriteFile(src + "/2026-03-15 \xff.jpg", "not UTF-8");
  Sorter sorter;
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.state.CopiedCount, 1);
  EXPECT_EQ(sorter.state.FailedCount, 2);
  const std::string refused = "(" + ReasonText(platform::kNameRefused) + ")";
  const std::string bad_characters = "(" + ReasonText(EILSEQ) + ")";
  for (const auto& line : sorter.view.LinesStartingWith("  échec ")) {
    if (line.find("a:b.jpg") != std::string::npos) {
      EXPECT_TRUE(line.ends_with(refused)) << line;
    } else {
      EXPECT_TRUE(line.ends_with(GetParam() == Format::ExFat ? bad_characters : refused)) << line;
    }
  }

  // A suffix with a character that FAT cannot hold: the month folder cannot be made.
  Sorter odd_suffix;
  odd_suffix.view.suffix = "tel: oppo";
  odd_suffix.Run(src, dst);
  EXPECT_EQ(odd_suffix.state.FailedCount, 3);
  for (const auto& line : odd_suffix.view.LinesStartingWith("  échec "))
    EXPECT_TRUE(line.ends_with(GetParam() == Format::ExFat ? refused : "(opération non permise)"))
        << line;
  ExpectCardTrue({{"2026-03-15 ok.jpg", "ok"}});
}

// An eject script that unmounts the card lazily in the middle of a run: nothing may land
// on the system disk under the emptied mount point, every file not copied is named with
// the reason, and once the card is back a rerun completes the set, replacing nothing.
TEST_P(RemovableDisk, CardUnmountedLazilyUnderARunSendsNothingElsewhere) {
  std::map<std::string, std::string> sources;
  for (int i = 0; i < 240; ++i) {
    const int month = i % 40;
    char name[64];
    std::snprintf(name, sizeof name, "%04d-%02d-15 IMG_%d.jpg", 2020 + month / 12, month % 12 + 1, i);
    sources[name] = Content("card", name);
    WriteFile(src + "/" + name, sources[name]);
  }
  int creations = 0;
  platform::ScopedFaultHook faults([&](platform::Call call, std::string_view) {
    if (call == platform::Call::MakeFolder && ++creations == 10) image->DetachLazily();
    return 0;
  });
  Sorter sorter;
  sorter.Run(src, dst);
  faults.Restore();

  EXPECT_TRUE(TreeOf(image->root()).empty()) << "written outside the card";
  const std::vector<std::string> copied = CopiedTargets(sorter.view.lines);
  const std::vector<std::string> failed = sorter.view.LinesStartingWith("  échec ");
  EXPECT_GT(copied.size(), 0u);
  EXPECT_GT(sorter.state.FailedCount, 0);
  EXPECT_EQ(failed.size(), static_cast<std::size_t>(sorter.state.FailedCount));
  EXPECT_EQ(copied.size() + failed.size(), sources.size());
  for (const auto& line : failed)
    EXPECT_TRUE(line.ends_with("(" + ReasonText(platform::kDestinationGone) + ")")) << line;

  ASSERT_TRUE(image->Remount()) << image->failure();
  for (const auto& target : copied) EXPECT_EQ(ReadFile(target), sources[BaseName(target)]) << target;
  EXPECT_EQ(FilesBelow(dst).size(), copied.size());
  Sorter rerun;
  rerun.Run(src, dst);
  EXPECT_EQ(rerun.state.FailedCount, 0);
  EXPECT_EQ(rerun.state.ConflictCount, 0);
  EXPECT_EQ(static_cast<std::size_t>(rerun.state.CopiedCount), failed.size());
  ExpectCardTrue(sources);
  EXPECT_EQ(FilesBelow(dst).size(), sources.size());
}

// What decides whether a copy's time, a little off its source's, is still its time.
TEST_P(RemovableDisk, TheCardKeepsTimesInItsOwnStep) {
  platform::Folder folder;
  ASSERT_EQ(platform::OpenFolder(dst, folder), 0);
  int64_t stored = 0;
  ASSERT_EQ(platform::StoreTime(folder, kEveryDigitNs, stored), 0);
  EXPECT_EQ(TimeStepOf(stored), GetParam() == Format::Fat ? 2'000'000'000 : 1'000'000'000);
  // The FUSE library keeps a file removed before the kernel's word that it was closed
  // under a hidden name (".fuse_hidden…"), and removes it when that word comes.
  std::map<std::string, std::string> left = FilesBelow(dst);
  for (int i = 0; i < 1000 && !left.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    left = FilesBelow(dst);
  }
  EXPECT_TRUE(left.empty()) << left.begin()->first;
}
