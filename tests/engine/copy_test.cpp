// The copy itself: whole files only, never replacing a name, nothing left behind.
#include <sys/stat.h>

#include <gtest/gtest.h>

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
  void TearDown() override { platform::SetFaultHook(nullptr); }

  // Fails `call` for the file a.jpg only, with `error`.
  void FailFor(Call call, int error) {
    platform::SetFaultHook([=](Call c, std::string_view path) {
      return c == call && path.find("a.jpg") != std::string_view::npos ? error : 0;
    });
  }
  // Makes the file system look as if it lacked the given features.
  void Lack(std::vector<std::pair<Call, int>> missing) {
    platform::SetFaultHook([=](Call c, std::string_view) {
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
      {"unnamed file", Call::TempFile, ENOSPC, "plus de place sur le disque"},
      {"copy data", Call::CopyData, EIO, "erreur d'entrée-sortie"},
      {"mode", Call::SetMode, EPERM, "opération non permise"},
      {"times", Call::SetTimes, EPERM, "opération non permise"},
      {"link", Call::Link, EDQUOT, "quota dépassé"},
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

TEST_F(CopyTest, FallsBackWhenTheFileSystemLacksUnnamedFilesOrExclusiveRename) {
  const std::vector<std::pair<const char*, std::vector<std::pair<Call, int>>>> cases = {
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
  platform::SetFaultHook([](Call c, std::string_view path) {
    if (c == Call::TempFile) return EOPNOTSUPP;
    return c == Call::CopyData && path.find("a.jpg") != std::string_view::npos ? ENOSPC : 0;
  });
  Sorter sorter;
  sorter.Run(src, dst);
  EXPECT_EQ(sorter.state.FailedCount, 1);
  EXPECT_EQ(TreeOf(month), (std::vector<std::string>{"2026-03-15 b.jpg"}));
}

TEST_F(CopyTest, NameTakenWhileCopyingIsNeverReplaced) {
  // Another program creates the target between the existence test and the naming.
  const std::string target = month + "/2026-03-15 a.jpg";
  platform::SetFaultHook([&](Call c, std::string_view path) {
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
  platform::SetFaultHook([&](Call c, std::string_view path) {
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
