// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameDate.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* name;
  int year, month, day;  // 0: no date read
  int hour;              // -1: no time read
  bool utc = false;
};

}  // namespace

TEST(DateFromPattern, ReadsThePatternsOfPhonesCamerasAndApps) {
  const Case cases[] = {
      {"IMG_20171111_030055.jpg", 2017, 11, 11, 3},
      {"VID_20171111_030055.mp4", 2017, 11, 11, 3},
      {"IMG_20171111_030055_HDR.jpg", 2017, 11, 11, 3},
      {"PXL_20231026_210642603.jpg", 2023, 10, 26, 21, true},  // Pixel: universal time
      {"PXL_20231026_210642603.NIGHT.jpg", 2023, 10, 26, 21, true},
      {"20210404_003320.jpg", 2021, 4, 4, 0},                  // Samsung
      {"20210404_003320(0).jpg", 2021, 4, 4, 0},
      {"Screenshot_20220810-190046_Chrome.png", 2022, 8, 10, 19},
      {"Screen_Recording_20220810-190046_Chrome.mp4", 2022, 8, 10, 19},
      {"IMG-20240203-WA0001.jpg", 2024, 2, 3, -1},            // WhatsApp on Android
      {"VID-20240203-WA0012.mp4", 2024, 2, 3, -1},
      {"WhatsApp Image 2026-08-31 at 15.41.14.jpeg", 2026, 8, 31, 15},
      {"WhatsApp Image 2026-08-31 à 15.41.14.jpeg", 2026, 8, 31, 15},
      {"signal-2018-08-21-100217.jpg", 2018, 8, 21, 10},
      {"signal-2018-08-21-10-02-17-123.jpg", 2018, 8, 21, 10},
      {"WIN_20230805_10_06_01_Pro.jpg", 2023, 8, 5, 10},      // Windows Camera
      {"WP_20130510_001.jpg", 2013, 5, 10, -1},               // Windows Phone
      {"photo_2023-08-05_10-06-01.jpg", 2023, 8, 5, 10},      // Telegram
      {"Screenshot from 2022-08-10 19-00-46.png", 2022, 8, 10, 19},
      {"Screen Shot 2022-08-10 at 7.00.46 PM.png", 2022, 8, 10, 7},
      {"IMG20230805100601.jpg", 2023, 8, 5, 10},               // Oppo, Realme
      {"DJI_20230805100601_0001_D.JPG", 2023, 8, 5, 10},
      {"Vacances 2019.07.14.jpg", 2019, 7, 14, -1},
      {"IMG_20200229_120000.jpg", 2020, 2, 29, 12},            // a leap day
      {"2000-02-29.jpg", 2000, 2, 29, -1},                     // 2000 is a leap year
      {"Photo 31-12-2019.jpg", 2019, 12, 31, -1},              // day first: 31 is no month
      {"Photo 12-31-2019.jpg", 2019, 12, 31, -1},              // month first: 31 is no month
      {"Photo 05-05-2019.jpg", 2019, 5, 5, -1},                // the same either way
      // Traps: numbers that only look like dates, impossible dates, ambiguous forms.
      {"Photo 05-06-2019.jpg", 0, 0, 0, -1},                   // May 6 or June 5
      {"IMG_20190229_120000.jpg", 0, 0, 0, -1},                // 2019 is no leap year
      {"1900-02-29 x.jpg", 0, 0, 0, -1},                       // nor is 1900
      {"IMG_20171311_030055.jpg", 0, 0, 0, -1},                // month 13
      {"IMG_20171100_030055.jpg", 0, 0, 0, -1},                // day 0
      {"IMG_20171111_250055.jpg", 0, 0, 0, -1},                // hour 25
      {"IMG_20171111_036055.jpg", 0, 0, 0, -1},                // minute 60
      {"IMG_12345678_030055.jpg", 0, 0, 0, -1},
      {"IMG_19891231_120000.jpg", 0, 0, 0, -1},                // before digital photos
      {"IMG_21000101_120000.jpg", 0, 0, 0, -1},
      {"DSC_0001.JPG", 0, 0, 0, -1},
      {"IMG_1054.JPG", 0, 0, 0, -1},
      {"20171111.jpg", 0, 0, 0, -1},                           // eight digits alone: an id
      {"120171111_030055.jpg", 0, 0, 0, -1},                   // nine digits
      {"IMG_201711111_030055.jpg", 0, 0, 0, -1},
      {"2017111103005.jpg", 0, 0, 0, -1},                      // thirteen digits
      {"FB_IMG_1591234567890.jpg", 0, 0, 0, -1},               // a counter in milliseconds
      {"mmexport1591234567890.jpg", 0, 0, 0, -1},
      {"2017-11.jpg", 0, 0, 0, -1},
      {"x.20171111_030055", 0, 0, 0, -1},                      // in the extension only
      {"2017-11-11 99.99.99.jpg", 0, 0, 0, -1},                // a time that is none
      {"", 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    NameDate date;
    EXPECT_EQ(DateFromPattern(c.name, date), c.year != 0) << c.name;
    if (c.year == 0) continue;
    EXPECT_EQ(date.year, c.year) << c.name;
    EXPECT_EQ(date.month, c.month) << c.name;
    EXPECT_EQ(date.day, c.day) << c.name;
    EXPECT_EQ(date.hour, c.hour) << c.name;
    EXPECT_EQ(date.utc, c.utc) << c.name;
  }
}

TEST(IsRealDate, KnowsMonthLengthsAndLeapYears) {
  EXPECT_TRUE(IsRealDate(2024, 2, 29));
  EXPECT_FALSE(IsRealDate(2023, 2, 29));
  EXPECT_FALSE(IsRealDate(2100, 2, 29));
  EXPECT_TRUE(IsRealDate(2000, 2, 29));
  EXPECT_FALSE(IsRealDate(2023, 4, 31));
  EXPECT_TRUE(IsRealDate(2023, 12, 31));
  EXPECT_FALSE(IsRealDate(2023, 0, 1));
  EXPECT_FALSE(IsRealDate(2023, 1, 0));
}
