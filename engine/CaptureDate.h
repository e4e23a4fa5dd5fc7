// SPDX-License-Identifier: GPL-3.0-or-later
// The month a photo or video was taken, when the run is asked to look for it: in the
// file's own metadata, then in a known name pattern. The libraries that read metadata
// stay behind `MetadataReader`, so the engine links none of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Where the month of a copied file came from.
enum class DateOrigin : uint8_t {
  Exif,      // a photo's capture date (EXIF or XMP)
  Video,     // a video's creation date
  Name,      // a date in the file name
  FileTime,  // the file's last-write time
};

// The word that a progress line shows for `origin`: "exif", "vidéo", "nom",
// "date du fichier".
const char* OriginWord(DateOrigin origin);

// Reads the capture date that a file carries in its own metadata.
class MetadataReader {
 public:
  virtual ~MetadataReader() = default;
  // The local year and month at which the file at `path` was taken, and whether a photo
  // or a video said so. False when the file has no usable date (none, a zero date, an
  // impossible one) or cannot be read. Reads only the parts of the file it needs.
  virtual bool CaptureMonth(const std::string& path, std::string_view name, int& year,
                            int& month, DateOrigin& origin) = 0;
};

// The month from `reader`, else from a known name pattern. False when neither has one:
// the usual rule (the name's "YYYY-MM-DD" start, then the file time) decides.
bool CaptureMonth(MetadataReader& reader, const std::string& path, std::string_view name,
                  int& year, int& month, DateOrigin& origin);

// The local year and month of a universal time given as calendar fields.
bool LocalMonthOfUtc(int year, int month, int day, int hour, int minute, int second,
                     int& local_year, int& local_month);

// The month of a capture date read from a file or its name (year, month, day, hour,
// minute, second and whether it is universal time): universal time is turned to this
// computer's clock, as file times are; any other date is the camera's own clock, kept.
template <class Date>
bool CaptureMonthOf(const Date& date, int& year, int& month) {
  if (date.utc)
    return LocalMonthOfUtc(date.year, date.month, date.day, date.hour, date.minute, date.second,
                           year, month);
  year = date.year;
  month = date.month;
  return true;
}
