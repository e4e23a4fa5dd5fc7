// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateRule.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* name;
  bool usable;
  uint16_t year, month, day;  // expected outputs (99 = left as they were)
};

}  // namespace

TEST(DateFromName, ReadsTheDateAtTheStartOfTheName) {
  const Case cases[] = {
      {"2026-03-15 101112.jpg", true, 2026, 3, 15},
      {"2026-02-30 x.jpg", true, 2026, 2, 30},   // the day is not checked against the month
      {"2026-07-15", true, 2026, 7, 15},          // exactly ten characters
      {"1901-01-01a", true, 1901, 1, 1},
      {"1900-01-01 x", false, 1900, 1, 1},       // outputs keep what was read
      {"2026-13-01 x", false, 2026, 13, 1},
      {"2026-00-10 x", false, 2026, 0, 10},
      {"2026-01-32 x", false, 2026, 1, 32},
      {"2026-1-5 x.jpg", false, 99, 99, 99},    // one-digit month: the dashes are not in place
      {"2026-3a-15 x.jpg", false, 2026, 0, 15},  // a piece that is not a number reads 0
      {"20260315_1011.jpg", false, 99, 99, 99},  // no dashes
      {"IMG_20260315_101112.jpg", false, 99, 99, 99},
      {"2026-03-1", false, 99, 99, 99},          // nine characters
      {"-001-03-15 x", true, 65535, 3, 15},      // a negative year wraps, past 1900
      {" 202-03-15 x", false, 202, 3, 15},       // leading blank accepted, too small
      {"abcd-03-15 x", false, 0, 3, 15},
      {"é026-03-15 x", false, 0, 3, 15},         // é is one character: dashes still in place
      {"été-03-1x", false, 99, 99, 99},          // nine characters in eleven bytes
  };
  for (const Case& c : cases) {
    uint16_t year = 99, month = 99, day = 99;
    EXPECT_EQ(DateFromName(c.name, year, month, day), c.usable) << c.name;
    EXPECT_EQ(year, c.year) << c.name;
    EXPECT_EQ(month, c.month) << c.name;
    EXPECT_EQ(day, c.day) << c.name;
  }
}
