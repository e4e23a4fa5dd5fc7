// SPDX-License-Identifier: GPL-3.0-or-later
// trimagor-cli in its user's language: English when the environment or --lang asks for
// it, French otherwise, chosen before a word is said, errors of the command line included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLineTexts.h"
#include "Language.h"
#include "RunTexts.h"
#include "shell_run.h"
#include "test_support.h"

namespace {

const std::string kMarch = "2026-03-01 tel= oppo";
const std::string kEnglishUsage = "Usage: trimagor-cli [options] SOURCE DESTINATION\n";
const std::string kFrenchUsage = "Usage : trimagor-cli [options] SOURCE DESTINATION\n";

bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(CliLanguage, HelpIsInTheLanguageOfTheEnvironmentUnlessLangSaysAnother) {
  struct Case {
    const char* environment;  // over the tests' French one
    std::vector<std::string> args;
    bool english;
  };
  const Case cases[] = {
      {"LANG=en_US.UTF-8", {"--help"}, true},
      {"LANG=fr_FR.UTF-8", {"--help"}, false},
      {"-u LANG", {"--help"}, false},  // no language set at all
      {"LANG=fr_FR.UTF-8", {"--lang", "en", "--help"}, true},
      {"LANG=en_US.UTF-8", {"--help", "--lang=fr"}, false},
      {"LANG=fr_FR.UTF-8", {"--lan=en", "--help"}, true},  // a start of its name, as for any option
      {"LANGUAGE=de:en LANG=de_DE.UTF-8", {"--help"}, true},
      {"LANG=de_DE.UTF-8", {"--help"}, false},
      {"LC_MESSAGES=en_GB.UTF-8 LANG=fr_FR.UTF-8", {"--help"}, true},
      {"LC_ALL=C LANGUAGE=en", {"--help"}, false},  // scripts in the C locale keep French
      // "--lang" is here the value of --suffix, not an option.
      {"LANG=en_US.UTF-8", {"--suffix", "--lang", "fr", "--help"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.environment) + " " + c.args[0]);
    const ShellOutcome help = Cli(c.args, c.environment);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.out.rfind(c.english ? kEnglishUsage : kFrenchUsage, 0), 0u) << help.out;
  }
  // The default suffix and the filter that takes every file, in their places.
  const std::string english = Cli({"--help"}, "LANG=en_US.UTF-8").out;
  EXPECT_NE(
      english.find("  --suffix TEXT    suffix of the month folders (default: \"tel= oppo\")\n"),
      std::string::npos);
  EXPECT_NE(english.find("; empty or \"*.*\": every file (default);\n"), std::string::npos);
  EXPECT_NE(english.find("\n  --lang fr|en     language of the messages"), std::string::npos);
  EXPECT_NE(Cli({"--help"}).out.find("\n  --lang fr|en     langue des messages"),
            std::string::npos);
}

// Status 2 and the hint, as for any command line that cannot be taken; the words in the
// language asked even when --lang comes after the error or is the error.
TEST(CliLanguage, CommandLineErrorsAreToldInTheLanguageAsked) {
  const std::string see_help = "\nSee: trimagor-cli --help\n";
  struct Case {
    const char* environment;
    std::vector<std::string> args;
    std::string said;
  };
  const Case cases[] = {
      {"LANG=en_US.UTF-8",
       {"--lang", "de", "/a", "/b"},
       "option --lang takes \"fr\" or \"en\"" + see_help},
      {"LANG=fr_FR.UTF-8",
       {"--lang=de"},
       "l'option --lang attend « fr » ou « en »\nVoir : trimagor-cli --help\n"},
      {"LANG=en_US.UTF-8", {"--lang="}, "option --lang takes \"fr\" or \"en\"" + see_help},
      {"LANG=en_US.UTF-8", {"--help", "--lang"}, "option --lang needs a value" + see_help},
      {"LANG=fr_FR.UTF-8", {"--bogus", "--lang", "en"}, "unknown option: --bogus" + see_help},
      {"", {"--s=x", "--lang=en"}, "ambiguous option: --s (--suffix, --skip-sorted)" + see_help},
      {"", {"--lang", "en", "--mkdir=yes"}, "option --mkdir takes no value" + see_help},
      {"",
       {"--lang", "en", "--filter", "j*g", "/a", "/b"},
       "filter: \"j*g\" is not an extension (write for example --filter \"jpg, mp4\")" + see_help},
      {"",
       {"--lang", "en", "/a"},
       "a source folder and a destination folder are needed" + see_help},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const ShellOutcome refused = Cli(c.args, c.environment);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "trimagor-cli: " + c.said);
  }
}

TEST(CliLanguage, ARefusalADryRunAndARunEndInEnglish) {
  TempDir tmp;
  const std::string src = tmp / "src";
  const std::string dst = tmp / "dst";
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  WriteFile(src + "/2026-03-15 notes", "n");
  WriteFile(src + "/2026-04-01 blocked.jpg", "b");
  const std::string english = "LANG=en_US.UTF-8";

  const ShellOutcome missing = Cli({src, dst}, english);
  EXPECT_EQ(missing.status, 2);
  EXPECT_TRUE(missing.err.ends_with("\n(--mkdir to create it)\n")) << missing.err;

  WriteFile(dst + "/" + kMarch + "/2026-03-15 a.jpg", "another photo");
  WriteFile(dst + "/2026-04-01 tel= oppo/2026-04-01 blocked.jpg/in the way", "");
  const ShellOutcome dry = Cli({"--dry-run", src, dst}, english);
  EXPECT_EQ(dry.status, 1) << dry.err;
  EXPECT_TRUE(HasLine(dry.out, "Dry run: nothing was created.")) << dry.out;
  EXPECT_TRUE(HasLine(dry.out, "1 file would fail")) << dry.out;
  EXPECT_TRUE(HasLine(dry.out, "1 file would be in conflict")) << dry.out;
  EXPECT_TRUE(HasLine(dry.out, "extensions kept: jpg, (no extension)") ||
              HasLine(dry.out, "extensions kept: (no extension), jpg"))
      << dry.out;

  const ShellOutcome run = Cli({"--mkdir", "--verify", src, tmp / "fresh"}, english);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(HasLine(run.out,
                      "copies verified (read back from the disk), no checksum list "
                      "(--checksums)"))
      << run.out;
}

// The status line, drawn in place on a terminal, with its figures filled in.
TEST(CliLanguage, TheStatusLineSpeaksEnglish) {
  SetLanguage(Language::English);
  RunState state;
  state.FilesMetCount = 100;
  state.BytesCopied = 5000000;
  const std::string figures = SizeText(5000000) + " copied, " + SizeText(500000) + "/s";
  EXPECT_EQ(StatusText(state, 1000, 10000),
            "100 of 1000 files (10%), " + figures + ", 1 min 30 s left");
  EXPECT_EQ(StatusText(state, -1, 10000), "100 files, " + figures);
  SetLanguage(Language::French);
}

}  // namespace
