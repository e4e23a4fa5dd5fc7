// SPDX-License-Identifier: GPL-3.0-or-later
// The capture date that phones, cameras and messaging apps write into file names:
// "IMG_20171111_030055.jpg", "PXL_20231026_210642603.jpg", "IMG-20240203-WA0001.jpg",
// "WhatsApp Image 2026-08-31 at 15.41.14.jpeg", "WIN_20230805_10_06_01_Pro.jpg"...
#pragma once

#include <string_view>

struct NameDate {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = -1;  // -1 when the name gives no time of day
  int minute = 0;
  int second = 0;
  bool utc = false;  // the time is universal time, not the camera's clock (Pixel phones)
};

// True when `name` holds a date in one of the known patterns, checked as a real day of
// the calendar in a plausible range (and a real time of day when the pattern has one).
// Day-first dates are read only where they cannot be taken for month-first ones.
bool DateFromPattern(std::string_view name, NameDate& date);

// Whether `day` exists in `month` of `year` (Gregorian calendar, leap years included).
bool IsRealDate(int year, int month, int day);
