// SPDX-License-Identifier: GPL-3.0-or-later
// The dates that photo and video metadata hold, as text.
#pragma once

#include <string_view>

// A date and time as metadata writes it: "2019:12:20 17:08:34" (EXIF),
// "2019-12-20T17:08:34-03:00" (XMP, Apple), "2019-12-20T20:08:34.000000Z" (libavformat).
struct DateText {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool utc = false;  // ends with "Z": universal time, not the clock where it was taken
};

// Reads the date at the start of `text` (the time is optional). False when it is not a
// capture date: not a real day, before 1900 or after 2099, one of the dates that
// writers leave when they have none (0000:00:00), or a date of a clock that was never
// set (January 1904 or 1970, or the day before).
bool ParseDateText(std::string_view text, DateText& date);
