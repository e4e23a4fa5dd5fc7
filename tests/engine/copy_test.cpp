// SPDX-License-Identifier: GPL-3.0-or-later
// The copy itself: whole files only, never replacing a name, nothing left behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>

#include "Platform.h"
#include "test_support.h"

namespace {

using platform::Call;

class CopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(src + "/2026-03-15 a.jpg", std::string(300000, 'a'), LocalTime(2026, 3, 15));
    WriteFile(src + "/2026-03-15 b.jpg", "second file", LocalTime(2026, 3, 15));
    ::chmod((src + "/2026-03-15 a.jpg").c_str(), 0640);
  }
  // Takes away whatever fault hook a test sets, however it ends.
  platform::ScopedFaultHook faults_{nullptr};

  // Fails `call` for the file a.jpg only, with `error`.
  void FailFor(Call call, int error) {
    faults_.Set([=](Call c, std::string_view path) {
      return c == call && path.find("a.jpg") != std::string_view::npos ? error : 0;
    });
  }
  // Makes the file system look as if it lacked the given features.
  void Lack(std::vector<std::pair<Call, int>> missing) {
    faults_.Set([=](Call c, std::string_view) {
      for (const auto& [call, error] : missing) {
        if (c == call) return error;
      }
      return 0;
    });
  }
  void ExpectWholeCopy(const std::string& name) {
    const std::string copy = month + "/" + name;
    EXPECT_EQ(ReadFile(copy), ReadFile(src + "/" + name));
    EXPECT_EQ(MTime(copy), MTime(src + "/" + name));
  }

  TempDir tmp;
  std::string src = tmp / "src";
  std::string dst = tmp / "dst";
  std::string month = dst + "/2026-03-01 tel= oppo";
};

struct FaultCase {
  const char* label;
  Call call;
  int error;
  const char* reason;
};

}  // namespace

TEST_F(CopyTest, KeepsContentModeAndTime) {
  Sorter sorter;
  sorter.Run(src, dst);
  ExpectWholeCopy("2026-03-15 a.jpg");
  struct stat st {};
  ::stat((month + "/2026-03-15 a.jpg").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(TreeOf(month).size(), 2u);  // the two copies and nothing else
}

TEST_F(CopyTest, EachFailedStepNamesTheFileLeavesNothingAndTheRunGoesOn) {
  const FaultCase cases[] = {
      {"open source", Call::OpenSource, EACCES, "accès refusé"},
      // A full destination ends the copies instead (see run_bounds_test).
      {"unnamed file", Call::TempFile, EFBIG, "fichier trop gros pour ce support"},
      {"copy data", Call::CopyData, EIO, "erreur d'entrée-sortie"},
      {"mode", Call::SetMode, EROFS, "support en lecture seule"},
      {"times", Call::SetTimes, EPERM, "opération non permise"},
      {"link", Call::Link, EMFILE, "trop de fichiers ouverts"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir fresh;
    dst = fresh / "dst";
    month = dst + "/2026-03-01 tel= oppo";
    FailFor(c.call, c.error);
    Sorter sorter;
    sorter.Run(src, dst);
    EXPECT_EQ(sorter.state.ProcessedCount, 2);
    EXPECT_EQ(sorter.state.CopiedCount, 1);
    EXPECT_EQ(sorter.state.FailedCount, 1);
    const auto failures = sorter.view.LinesStartingWith("  échec ");
    ASSERT_EQ(failures.size(), 1u);
    const std::string tail = "  ==> " + month + "/2026-03-15 a.jpg  (" + c.reason + ")";
    EXPECT_TRUE(failures[0].ends_with(tail)) << failures[0];
    EXPECT_EQ(TreeOf(month), (std::vector<std::string>{"2026-03-15 b.jpg"}));
    ExpectWholeCopy("2026-03-15 b.jpg");
  }
}

TEST_F(CopyTest, FallsBackWhenTheFileSystemLacksUnnamedFilesExclusiveRenameOrModes) {
  const std::vector<std::pair<const char*, std::vector<std::pair<Call, int>>>> cases = {
      {"no permission bits", {{Call::SetMode, ENOSYS}}},
      {"no permission bits on a FAT driver", {{Call::TempFile, EOPNOTSUPP}, {Call::SetMode, EPERM}}},
      {"no unnamed file", {{Call::TempFile, EOPNOTSUPP}}},
      {"no exclusive rename", {{Call::TempFile, EOPNOTSUPP}, {Call::RenameNoReplace, EINVAL}}},
      {"no hard link either",
       {{Call::TempFile, EOPNOTSUPP}, {Call::RenameNoReplace, EINVAL}, {Call::LinkThenUnlink, EPERM}}},
  };
  for (const auto& [label, missing] : cases) {
    SCOPED_TRACE(label);
    TempDir fresh;
    dst = fresh / "dst";
    month = dst + "/2026-03-01 tel= oppo";
    WriteFile(month + "/2026-03-15 b.jpg", "already there");
    Lack(missing);
    Sorter sorter;
    sorter.Run(src, dst);
    EXPECT_EQ(sorter.state.CopiedCount, 1);
    EXPECT_EQ(sorter.state.FailedCount, 0);
    ExpectWholeCopy("2026-03-15 a.jpg");
    EXPECT_EQ(ReadFile(month + "/2026-03-15 b.jpg"), "already there");
    // No hidden temporary left behind.
    EXPECT_EQ(TreeOf(month), (std::vector<std::string>{"2026-03-15 a.jpg", "2026-03-15 b.jpg"}));
  }
}

TEST_F(CopyTest, FailureWithAHiddenTemporaryRemovesIt) {
  faults_.Set([](Call c, std::string_view path) {
    if (c == Call::TempFile) return EOPNOTSUPP;
    return c == Call::CopyData && path.find("a.jpg") != std::string_view::npos ? EIO : 0;
  });
  Sorter sorter;
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.state.FailedCount, 1);
  EXPECT_EQ(TreeOf(month), (std::vector<std::string>{"2026-03-15 b.jpg"}));
}

TEST_F(CopyTest, NameTakenWhileCopyingIsNeverReplaced) {
  // Another program creates the target between the existence test and the naming.
  const std::string target = month + "/2026-03-15 a.jpg";
  faults_.Set([&](Call c, std::string_view path) {
    if ((c == Call::Link || c == Call::RenameNoReplace) && path == "2026-03-15 a.jpg")
      WriteFile(target, "theirs");
    return 0;
  });
  Sorter sorter;
  sorter.Run(src, dst);
  EXPECT_EQ(ReadFile(target), "theirs");
  EXPECT_EQ(sorter.state.CopiedCount, 1);
  EXPECT_EQ(sorter.state.FailedCount, 0);
  EXPECT_EQ(TreeOf(month), (std::vector<std::string>{"2026-03-15 a.jpg", "2026-03-15 b.jpg"}));
}

TEST_F(CopyTest, SourceThatChangesDuringTheCopyIsReported) {
  const std::string source = src + "/2026-03-15 a.jpg";
  faults_.Set([&](Call c, std::string_view path) {
    if (c == Call::CopyData && path == "2026-03-15 a.jpg") WriteFile(source, "grown", 1);
    return 0;
  });
  Sorter sorter;
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.state.FailedCount, 1);
  const auto failures = sorter.view.LinesStartingWith("  échec ");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("(le fichier source a changé pendant la copie)"), std::string::npos);
  EXPECT_FALSE(Exists(month + "/2026-03-15 a.jpg"));
}

namespace {

// The two ways a copy is made: an unnamed file, or a hidden temporary where the file
// system has no unnamed files (FAT, exFAT, many FUSE file systems).
struct TempMode {
  const char* label;
  bool unnamed;
};
constexpr TempMode kTempModes[] = {{"unnamed file", true}, {"hidden temporary", false}};

platform::ScopedFaultHook UseTempMode(const TempMode& mode, platform::FaultHook more = nullptr) {
  return platform::ScopedFaultHook([=](Call call, std::string_view path) {
    if (!mode.unnamed && call == Call::TempFile) return EOPNOTSUPP;
    return more ? more(call, path) : 0;
  });
}

}  // namespace

TEST_F(CopyTest, SparseFileKeepsItsHoles) {
  // 64 MiB of which 3 MiB hold data, the rest being holes, as a video file being
  // recorded or a disk image can be.
  const std::string sparse = src + "/2026-03-20 clip.mp4";
  const off_t size = off_t{64} << 20;
  {
    const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(1 << 20, 'v');
    for (const off_t at : {off_t{0}, size / 2, size - off_t{1 << 20}})
      ASSERT_EQ(::pwrite(fd, block.data(), block.size(), at), static_cast<ssize_t>(block.size()));
    ::close(fd);
    ASSERT_EQ(::truncate(sparse.c_str(), size + 4096), 0);  // and a hole at the end
  }
  struct stat source {};
  ASSERT_EQ(::stat(sparse.c_str(), &source), 0);
  if (source.st_blocks * 512 > (off_t{8} << 20)) GTEST_SKIP() << "this file system keeps no holes";

  for (const TempMode& mode : kTempModes) {
    SCOPED_TRACE(mode.label);
    TempDir fresh;
    month = fresh / "dst/2026-03-01 tel= oppo";
    platform::ScopedFaultHook faults = UseTempMode(mode);
    Sorter sorter;
    sorter.Run(src, fresh / "dst");
    faults.Restore();
    EXPECT_EQ(sorter.state.CopiedCount, 3);
    struct stat copy {};
    ASSERT_EQ(::stat((month + "/2026-03-20 clip.mp4").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_size, source.st_size);
    EXPECT_LE(copy.st_blocks, source.st_blocks + 64) << "holes were written out";
    EXPECT_TRUE(SameBytes(month + "/2026-03-20 clip.mp4", sparse));
    EXPECT_EQ(copy.st_mtim.tv_sec, source.st_mtim.tv_sec);
  }
}

TEST_F(CopyTest, StopEndsTheCopiesUnderWayWithinAChunkAndLeavesNothing) {
  // Large videos that a slow card takes ages to write: every chunk of data waits until
  // the user presses stop, which the window can see only if the walk lets it answer,
  // be it while it waits for room among the copies or for the last of them.
  for (const int videos : {1, 24}) {
    for (const TempMode& mode : kTempModes) {
      SCOPED_TRACE(std::string(mode.label) + ", " + std::to_string(videos) + " videos");
      TempDir fresh;
      const std::string videos_src = fresh / "src", out = fresh / "dst";
      for (int i = 0; i < videos; ++i)
        WriteFile(videos_src + "/2026-03-15 v" + std::to_string(i) + ".mp4", std::string(8 << 20, 'v'));
      Sorter sorter;
      std::atomic<int> chunks{0};
      platform::ScopedFaultHook faults = UseTempMode(mode, [&](Call call, std::string_view) {
        if (call != Call::CopyData) return 0;
        ++chunks;
        for (int waited = 0; !sorter.state.StopRequested && waited < 3000; ++waited) ::usleep(1000);
        return 0;
      });
      sorter.view.on_pump = [&] {
        if (sorter.view.pumps == 2) sorter.state.StopRequested = true;
      };
      sorter.Run(videos_src, out);
      faults.Restore();

      EXPECT_EQ(sorter.state.CopiedCount, 0);
      EXPECT_EQ(sorter.state.FailedCount, 0);
      EXPECT_GE(sorter.state.ProcessedCount, 1);
      EXPECT_EQ(sorter.view.LinesStartingWith("  interrompue ").size(),
                static_cast<std::size_t>(sorter.state.ProcessedCount));
      // One chunk each at most for the copies that had started: none ran to its end.
      EXPECT_LE(chunks, 4);
      EXPECT_EQ(TreeOf(out), (std::vector<std::string>{"2026-03-01 tel= oppo/"}));
    }
  }
}
