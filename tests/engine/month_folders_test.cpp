// SPDX-License-Identifier: GPL-3.0-or-later
// Month folder names are read back as they are made.
#include "MonthFolders.h"

#include <gtest/gtest.h>

#include "Paths.h"

namespace {

// Checks that a month folder's name is a four-digit year, a two-digit month, day 01, a space and
// the suffix, and that names straying from this shape are not recognised.
TEST(MonthFolders, NamesMadeAreRecognisedWhateverTheirSuffix) {
  struct Case {
    int year, month;
    const char* suffix;
    const char* name;
  };
  for (const Case& c : {Case{2026, 3, "tel= oppo", "2026-03-01 tel= oppo"}, Case{2026, 12, "", "2026-12-01 "},
                        Case{1899, 1, "Été/", "1899-01-01 Été/"}, Case{999, 7, "a", "0999-07-01 a"}}) {
    EXPECT_EQ(MonthName(c.year, c.month, c.suffix), c.name);
    EXPECT_TRUE(IsMonthName(c.name)) << c.name;
  }
  EXPECT_EQ(MonthFolder("dest", 2026, 3, "x"),
            std::string("dest") + SeparatorOf(kSystemStyle) + "2026-03-01 x");
}

TEST(MonthFolders, OtherNamesAreNotMonthFolders) {
  // The first name fails on its day, which must be 01; "2026-03-01" fails for want of the space
  // that stays even when the suffix is empty.
  for (const char* name : {"2026-03-15 tel= oppo", "2026-3-01 x", "2026-03-01x", "2026-03-01",
                           "abcd-03-01 x", "2026_03-01 x", "DCIM", ""}) {
    EXPECT_FALSE(IsMonthName(name)) << name;
  }
}

}  // namespace
