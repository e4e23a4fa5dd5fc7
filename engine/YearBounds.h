// SPDX-License-Identifier: GPL-3.0-or-later
// The years a date read from a name or from metadata may give. The readers differ on
// purpose; each range is here with its reason, so that none drifts on its own.
#pragma once

// A name that starts "YYYY-MM-DD": any year after 1900. The program has always read such
// names so; a narrower range would send the files of a rerun to other months than the
// runs before put them in.
inline constexpr int kFirstNameStartYear = 1901;

// Capture dates, from metadata or from a phone's name: the years of photography that a
// file of today can carry. Writers without a clock leave 0000, 1904 or 1970; a year past
// 2099 is a counter or a broken clock, never a date worth a month folder.
inline constexpr int kFirstCaptureYear = 1900;
inline constexpr int kLastCaptureYear = 2099;

// Compact dates ("20171111") could also be counters or ids, so they must fall in the
// years of phones and digital cameras; dates with separators are unmistakable.
inline constexpr int kFirstCompactYear = 1990;

constexpr bool IsCaptureYear(int year, int first = kFirstCaptureYear) {
  return year >= first && year <= kLastCaptureYear;
}
