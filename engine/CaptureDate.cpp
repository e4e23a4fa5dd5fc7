// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptureDate.h"

#include <chrono>

#include "NameDate.h"
#include "Platform.h"

// Finds the month a file was taken, from its metadata first and then from a date pattern in its
// name, and turns universal times into the local month.
bool LocalMonthOfUtc(int year, int month, int day, int hour, int minute, int second,
                     int& local_year, int& local_month) {
  using namespace std::chrono;
  const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  // A date such as 31 April stops here; sys_days would roll it over to 1 May.
  if (!date.ok()) return false;
  const auto at = sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
  // The seconds term makes the sum count whole seconds since 1970, the unit wanted here.
  return platform::LocalYearMonth(static_cast<std::time_t>(at.time_since_epoch().count()),
                                  local_year, local_month);
}

bool CaptureMonth(MetadataReader& reader, const platform::Folder& folder, const std::string& name,
                  int& year, int& month, DateOrigin& origin, ReaderFailure& unreadable) {
  unreadable = {};
  ReaderFailure why;
  switch (reader.CaptureMonth(folder, name, year, month, origin, why)) {
    case DateRead::Found: return true;
    case DateRead::Unreadable: unreadable = why; break;
    case DateRead::None: break;
  }
  NameDate date;
  if (!DateFromPattern(name, date)) return false;
  // Set before the conversion, so `origin` reads Name even if that returns false.
  origin = DateOrigin::Name;
  return CaptureMonthOf(date, year, month);
}
