// SPDX-License-Identifier: GPL-3.0-or-later
// trimagor-cli --verify and the space check, as a user runs them: the checksum list
// that a standard tool checks years later, and a run that cannot fit.
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "mounted_image.h"
#include "shell_run.h"
#include "test_support.h"

namespace {

const std::string kMarch = "2026-03-01 tel= oppo";

using Outcome = ShellOutcome;

bool HaveXxhsum() { return std::system("command -v xxhsum >/dev/null 2>&1") == 0; }

TEST(VerifyCli, TheChecksumListIsAppendedAndXxhsumChecksTheLibraryWithIt) {
  if (!HaveXxhsum()) GTEST_SKIP() << "xxhsum is missing (tools/deps.sh installs it)";
  TempDir tmp;
  const std::string list = tmp / "sommes.xxh3";
  WriteFile(tmp / "src/2026-03-15 a.jpg", std::string(300000, 'a'), LocalTime(2026, 3, 15));
  WriteFile(tmp / "src/2026-03-16 b b.jpg", "b", LocalTime(2026, 3, 16));
  Outcome run = Cli({"--mkdir", "--verify", "--checksums", list, tmp / "src", tmp / "dst"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string first = ReadFile(list);
  EXPECT_NE(first.find("XXH3 (" + kMarch + "/2026-03-16 b b.jpg) = "), std::string::npos) << first;

  // A second run adds the new file and the one found there, after the lines of the first.
  WriteFile(tmp / "src/2026-03-17 c.jpg", "c", LocalTime(2026, 3, 17));
  run = Cli({"--verify", "--checksums", list, tmp / "src", tmp / "dst"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string both = ReadFile(list);
  EXPECT_EQ(both.substr(0, first.size()), first);
  EXPECT_EQ(std::count(both.begin(), both.end(), '\n'), 5);

  EXPECT_EQ(Shell("xxhsum -c " + Quote(list), tmp / "dst").status, 0);
  std::string copy = ReadFile(tmp / "dst/" + kMarch + "/2026-03-15 a.jpg");
  copy[123456] = 'b';
  WriteFile(tmp / "dst/" + kMarch + "/2026-03-15 a.jpg", copy);
  EXPECT_NE(Shell("xxhsum -c " + Quote(list), tmp / "dst").status, 0);
}

TEST(VerifyCli, ChecksumsWithoutVerifyAreRefused) {
  TempDir tmp;
  const Outcome run = Cli({"--checksums", tmp / "list", tmp.path(), tmp / "dst"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("l'option --checksums va avec --verify"), std::string::npos) << run.err;
}

// The source is never changed, the list no more than a copy; a list inside a
// destination that lies in the source is the destination's.
TEST(VerifyCli, AListInsideTheSourceIsRefusedAndTheSummarySaysWhereItWent) {
  TempDir tmp;
  WriteFile(tmp / "src/2026-03-15 a.jpg", "a");
  const std::vector<std::string> source = TreeOf(tmp / "src");
  for (const std::string& list : {tmp / "src/sums.xxh3", tmp / "src/new/sums.xxh3"}) {
    const Outcome run = Cli({"--mkdir", "--verify", "--checksums", list, tmp / "src", tmp / "dst"});
    EXPECT_EQ(run.status, 2) << list;
    EXPECT_EQ(run.err, "trimagor-cli: Problème : la liste des sommes de contrôle <" + list +
                           "> est dans la source, qui n'est jamais modifiée\n");
    EXPECT_EQ(TreeOf(tmp / "src"), source);
  }
  const Outcome logged = Cli({"--mkdir", "--log", tmp / "src/run.log", tmp / "src", tmp / "dst"});
  EXPECT_EQ(logged.status, 2);
  EXPECT_EQ(logged.err, "trimagor-cli: Problème : le journal <" + tmp / "src/run.log" +
                            "> est dans la source, qui n'est jamais modifiée\n");
  EXPECT_EQ(TreeOf(tmp / "src"), source);
  // Named from inside the source: `cd /media/card && trimagor-cli --log run.log . DEST`.
  const ShellOutcome relative = Shell(Quote(TRIMAGOR_CLI) + " --mkdir --log run.log . " +
                                          Quote(tmp / "dst"), tmp / "src");
  EXPECT_EQ(relative.status, 2) << relative.err;
  EXPECT_EQ(TreeOf(tmp / "src"), source);
  const std::string inside = tmp / "src/sorted";
  const std::string list = inside + "/sums.xxh3";
  const Outcome run = Cli({"--mkdir", "--verify", "--checksums", list, tmp / "src", inside});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\ncopies vérifiées (relues sur le disque), sommes de contrôle ajoutées à <" +
                         list + ">\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(ReadFile(list).rfind("XXH3 (" + kMarch + "/2026-03-15 a.jpg) = ", 0), 0u);
}

// A destination of 1 MiB, and 2 MB to copy.
class SmallDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkdir(dst.c_str(), 0755), 0);
    if (::mount("tmpfs", dst.c_str(), "tmpfs", 0, "size=1m") != 0)
      GTEST_SKIP() << "cannot mount a small tmpfs (needs root)";
    mounted = true;
    WriteFile(tmp / "src/2026-03-15 a.jpg", std::string(1000000, 'a'), LocalTime(2026, 3, 15));
    WriteFile(tmp / "src/2026-03-15 b.jpg", std::string(1000000, 'b'), LocalTime(2026, 3, 15));
  }
  void TearDown() override {
    if (mounted) ::umount2(dst.c_str(), MNT_DETACH);
  }

  TempDir tmp;
  std::string dst = tmp / "dst";
  bool mounted = false;
};

TEST_F(SmallDisk, ARunThatCannotFitIsRefusedWithBothFigures) {
  const std::string figures = "2,0 Mo à copier, 1,0 Mo libres sur la destination";
  struct Case {
    const char* label;
    std::vector<std::string> options;
    int status;
    std::string said;  // in the output, or the error output for a refusal
  };
  const Case cases[] = {
      {"refused", {}, 2, "trimagor-cli: pas assez de place : " + figures + "\n(--no-space-check"},
      {"forecast", {"--dry-run"}, 0, figures + " : pas assez de place\n"},
      {"asked anyway: the copies find the disk full", {"--no-space-check"}, 1, "plus de place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {tmp / "src", dst});
    const Outcome run = Cli(args);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE((run.out + run.err).find(c.said), std::string::npos) << run.out << run.err;
    if (c.status == 2) {
      EXPECT_EQ(TreeOf(dst), std::vector<std::string>{});
    }
  }
}

// A FAT card as fusefat serves it gives no size at all: the run is not refused as if the
// card were full, and says that the room was not checked.
TEST(SpaceCli, ACardThatGivesNoSizeIsNotTakenForAFullOne) {
  TempDir tmp;
  ASSERT_EQ(::mkdir((tmp / "disk").c_str(), 0755), 0);
  MountedImage card(MountedImage::Format::Fat, tmp / "disk");
  if (!card.failure().empty()) GTEST_SKIP() << card.failure();
  WriteFile(tmp / "src/2026-03-15 a.jpg", "a", LocalTime(2026, 3, 15));
  const std::string unknown =
      "place libre inconnue : le système de fichiers de la destination ne donne pas sa "
      "taille, la place n'est pas vérifiée\n";
  const Outcome forecast = Cli({"--dry-run", tmp / "src", card.root()});
  EXPECT_EQ(forecast.status, 0) << forecast.out << forecast.err;
  EXPECT_NE(forecast.out.find(unknown), std::string::npos) << forecast.out;
  const Outcome run = Cli({tmp / "src", card.root()});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "trimagor-cli: " + unknown);
  EXPECT_EQ(ReadFile(card.root() + "/" + kMarch + "/2026-03-15 a.jpg"), "a");
}

}  // namespace
