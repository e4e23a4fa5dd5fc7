// SPDX-License-Identifier: GPL-3.0-or-later
// A dry run ends with its month folders, one line each, in columns a script can read:
// before the summary, or alone with --quiet, in the user's language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell_run.h"
#include "test_support.h"

namespace {

// The lines of `text` from the one that starts with `first`, `count` of them.
std::vector<std::string> LinesFrom(const std::string& text, const std::string& first,
                                   std::size_t count) {
  std::vector<std::string> lines;
  std::size_t at = ("\n" + text).find("\n" + first);
  while (at != std::string::npos && at < text.size() && lines.size() < count) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? end : end + 1;
  }
  return lines;
}

class PreviewCli : public ::testing::Test {
 protected:
  // January new, February partly sorted already, March with a conflict; 1000 bytes a
  // photo, so that the sizes are round.
  void SetUp() override {
    const std::string photo(1000, 'p');
    WriteFile(src + "/2026-01-05 a.jpg", photo + "a");
    WriteFile(src + "/2026-01-06 b.jpg", photo + "b");
    WriteFile(src + "/2026-02-03 c.jpg", photo + "c");
    WriteFile(src + "/2026-02-04 d.jpg", photo + "d");
    WriteFile(src + "/2026-03-04 e.jpg", photo + "e");
    WriteFile(dst + "/2026-02-01 tel= oppo/2026-02-03 c.jpg", photo + "c");
    WriteFile(dst + "/2026-03-01 tel= oppo/2026-03-04 e.jpg", "another photo");
  }

  TempDir tmp;
  const std::string src = tmp / "src";
  const std::string dst = tmp / "dst";
};

}  // namespace

TEST_F(PreviewCli, ADryRunEndsWithItsMonthFoldersBeforeTheSummary) {
  const ShellOutcome dry = Cli({"--dry-run", src, dst});
  EXPECT_EQ(dry.status, 1) << dry.err;  // the conflict, as the run would end
  const std::vector<std::string> table = {
      "Dossier               État      À copier    Taille  Déjà présents  Conflits  Refusés",
      "2026-01-01 tel= oppo  nouveau          2    2,0 ko              0         0        0",
      "2026-02-01 tel= oppo  existant         1    1,0 ko              1         0        0",
      "2026-03-01 tel= oppo  existant         0  0 octets              0         1        0",
      "Total                                  3    3,0 ko              1         1        0",
      "Simulation : rien n'a été créé."};
  EXPECT_EQ(LinesFrom(dry.out, "Dossier ", 6), table) << dry.out;
  EXPECT_NE(dry.out.find("  copierait "), std::string::npos);  // the file lines stay
  EXPECT_TRUE(dry.out.ends_with(" libres sur la destination\n")) << dry.out;
}

TEST_F(PreviewCli, QuietGivesTheTableAloneAndEnglishItsOwnWords) {
  const ShellOutcome quiet = Cli({"--dry-run", "--quiet", "--skip-sorted", "--lang", "en", src, dst});
  EXPECT_EQ(quiet.status, 1) << quiet.err;
  const std::vector<std::string> table = {
      "Folder                State     To copy     Size  Already there  Sorted elsewhere  Conflicts  Refused",
      "2026-01-01 tel= oppo  new             2   2.0 kB              0                 0          0        0",
      "2026-02-01 tel= oppo  existing        1   1.0 kB              1                 0          0        0",
      "2026-03-01 tel= oppo  existing        0  0 bytes              0                 0          1        0",
      "Total                                 3   3.0 kB              1                 0          1        0"};
  // The table alone.
  std::string expected;
  for (const std::string& line : table) expected += line + "\n";
  EXPECT_EQ(quiet.out, expected);
  // What went wrong stays on the error stream, for the script's log.
  EXPECT_NE(quiet.err.find("would be in conflict"), std::string::npos) << quiet.err;
}
