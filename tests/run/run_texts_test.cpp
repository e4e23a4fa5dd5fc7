// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

TEST(RunLogLines, HaveTheirExactBlanks) {
  EXPECT_EQ(LogStartLine("15/03/2026 10:11:12", "jpg"),
            "15/03/2026 10:11:12" + std::string(17, ' ') + "jpg");
  EXPECT_EQ(LogSourceLine("/src", "4 fichiers dans 2 dossiers"),
            std::string(15, ' ') + "de </src>  4 fichiers dans 2 dossiers");
  EXPECT_EQ(LogDestinationLine("/dst", "0 fichiers dans 0 dossiers"),
            std::string(15, ' ') + "vers </dst>  0 fichiers dans 0 dossiers");
  EXPECT_EQ(LogResultLine("3 fichiers dans 2 dossiers", 3),
            std::string(39, ' ') + "---> 3 fichiers dans 2 dossiers   = 3 fichiers copiés");
  EXPECT_EQ(LogFailureLine(2), std::string(39, ' ') + "---> 2 fichiers en échec");
}

TEST(RunTexts, PanelCountsFailuresAndConflictsInWords) {
  struct Case {
    bool stopped;
    int32_t failed;
    int32_t conflicts;
    const char* text;
  };
  for (const Case& c :
       {Case{false, 0, 0, " Terminé en  7s 42ms"}, Case{true, 0, 0, " Stoppé au bout de  7s 42ms"},
        Case{false, 1, 0, " Terminé en  7s 42ms  (1 échec)"},
        Case{false, 0, 1, " Terminé en  7s 42ms  (1 conflit)"},
        Case{true, 2, 3, " Stoppé au bout de  7s 42ms  (2 échecs, 3 conflits)"}}) {
    EXPECT_EQ(PanelText(c.stopped, 7042, c.failed, c.conflicts), c.text);
  }
  EXPECT_EQ(EndText(false, 250), "Terminé en 250ms");  // the command line's, without a blank
  EXPECT_EQ(CopiedText(1) + "|" + ProcessedText(0) + "|" + ToCopyText(2),
            "1 images copiées|0 images traitées|2 images à copier");
  EXPECT_EQ(LogConflictLine(1), std::string(39, ' ') + "---> 1 fichiers en conflit");
}

TEST(RunTexts, SizesReadAsAFrenchFileManagerShowsThem) {
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0 octets"},           {999, "999 octets"},
      {1000, "1,0 ko"},          {12'345'678, "12,3 Mo"},
      {99'999'999, "99,9 Mo"},   {123'456'789, "123 Mo"},
      {999'999'999, "999 Mo"},   {250'000'000'000, "250 Go"},
      {UINT64_MAX, "18,4 Eo"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(SizeText(bytes), text) << bytes;
  EXPECT_EQ(ClosingCountsText(21, 1'500, false), "21 déjà présents, 1,5 ko copiés");
  EXPECT_EQ(ClosingCountsText(21, 0, true), "21 déjà présents");
}
