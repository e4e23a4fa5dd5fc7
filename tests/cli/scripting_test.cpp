// SPDX-License-Identifier: GPL-3.0-or-later
// trimagor-cli as scripts call it: the filter forms people type, a destination kept
// inside the source, a source inside a month folder, and what a dry run would copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleView.h"
#include "shell_run.h"
#include "test_support.h"

namespace {

const std::string kMarch = "2026-03-01 tel= oppo";

bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// Each form either sorts the photo and not the text file, logging the filter as the
// window's field holds it, or is refused before anything is made, naming the entry.
TEST(Scripting, FilterFormsAreTakenAsExtensionsOrRefusedWithStatus2) {
  struct Case {
    const char* typed;
    const char* held;     // in the run log's first line, or nullptr: refused
    const char* refused;  // the entry named
  };
  const Case cases[] = {
      {"*.jpg", "jpg", ""},         {".jpg", "jpg", ""},
      {"jpg;mp4", "jpg, mp4", ""},  {"jpg mp4", "jpg, mp4", ""},
      {"*.jpg, *.mp4", "jpg, mp4", ""},
      {"j*g", nullptr, "j*g"},      {"jpg, tar.gz", nullptr, "tar.gz"},
      {"*.", nullptr, "*."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TempDir tmp;
    WriteFile(tmp / "src/2026-03-15 a.jpg", "a");
    WriteFile(tmp / "src/2026-03-15 notes.txt", "t");
    const ShellOutcome run =
        Cli({"--mkdir", "--filter", c.typed, "--log", tmp / "run.log", tmp / "src", tmp / "dst"});
    if (c.held == nullptr) {
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_NE(run.err.find("filtre : « " + std::string(c.refused) + " » n'est pas une extension"),
                std::string::npos)
          << run.err;
      EXPECT_FALSE(Exists(tmp / "dst"));
      continue;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TreeOf(tmp / "dst"), (std::vector<std::string>{kMarch + "/", kMarch + "/2026-03-15 a.jpg"}));
    const std::string log = ReadFile(tmp / "run.log");
    EXPECT_EQ(log.substr(0, log.find("\r\n")).ends_with(std::string(17, ' ') + c.held), true) << log;
  }
}

// A destination kept inside the card's folder: each run counts the source's files only,
// never its own copies, and says once that it stepped over the destination.
TEST(Scripting, ADestinationInsideTheSourceIsNotWalked) {
  TempDir tmp;
  const std::string src = tmp / "card";
  const std::string inside = src + "/sorted";
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  WriteFile(src + "/DCIM/2026-03-16 b.jpg", "b");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const ShellOutcome sorted = Cli({"--mkdir", src, inside});
    EXPECT_EQ(sorted.status, 0) << sorted.err;
    EXPECT_TRUE(HasLine(sorted.out, "2 images traitées")) << sorted.out;
    EXPECT_TRUE(HasLine(sorted.out, run == 0 ? "2 images copiées" : "0 images copiées"));
    EXPECT_TRUE(HasLine(sorted.out, "  ignoré (dossier destination) " + inside)) << sorted.out;
    EXPECT_TRUE(HasLine(sorted.out, "dossier destination dans la source : non parcouru"));
  }
  EXPECT_EQ(TreeOf(inside).size(), 3u);

  // Everything is there already: the dry run would copy nothing, and says so.
  const ShellOutcome dry = Cli({"-n", src, inside});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_TRUE(HasLine(dry.out, "0 images à copier")) << dry.out;
  EXPECT_NE(dry.out.find("\n0 octets à copier, "), std::string::npos) << dry.out;
}

// A source inside the destination is sorted like any other, unless it lies in one of
// its month folders, where the copies would land in the source itself.
TEST(Scripting, ASourceInsideAMonthFolderOfTheDestinationIsRefused) {
  TempDir tmp;
  const std::string dst = tmp / "photos";
  WriteFile(dst + "/à trier/2026-03-15 a.jpg", "a");
  WriteFile(dst + "/2026-02-01 tel= oppo/carte/2026-03-16 b.jpg", "b");
  const ShellOutcome inbox = Cli({dst + "/à trier", dst});
  EXPECT_EQ(inbox.status, 0) << inbox.err;
  EXPECT_TRUE(Exists(dst + "/" + kMarch + "/2026-03-15 a.jpg"));

  const std::string month = dst + "/2026-02-01 tel= oppo";
  const std::vector<std::string> before = TreeOf(dst);
  const ShellOutcome refused = Cli({month + "/carte", dst});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "trimagor-cli: Problème : la source <" + month +
                             "/carte> est dans le dossier mensuel <" + month +
                             "> : les copies iraient dans la source\n");
  EXPECT_EQ(TreeOf(dst), before);
}

// After Ctrl-C the run ends with the copy under way: a time left would promise more.
TEST(Scripting, TheStatusLineKeepsNoTimeLeftOnceAStopIsAsked) {
  RunState state;
  state.FilesMetCount = 100;
  state.BytesCopied = 5000000;
  EXPECT_EQ(StatusText(state, 1000, 10000),
            "100 sur 1000 fichiers (10 %), 5,0 Mo copiés, 500 ko/s, reste 1 min 30 s");
  state.StopRequested = true;
  EXPECT_EQ(StatusText(state, 1000, 10000), "100 sur 1000 fichiers (10 %), 5,0 Mo copiés, 500 ko/s");
}

}  // namespace
