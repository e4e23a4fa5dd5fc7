// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunTexts.h"

#include <gtest/gtest.h>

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
