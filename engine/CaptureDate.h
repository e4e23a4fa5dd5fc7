// SPDX-License-Identifier: GPL-3.0-or-later
// The month a photo or video was taken, when the run is asked to look for it: in the
// file's own metadata, then in a known name pattern. The libraries that read metadata
// stay behind `MetadataReader`, so the engine links none of them.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Folders.h"

// Where the month of a copied file came from.
enum class DateOrigin : uint8_t {
  Exif,      // a photo's capture date (EXIF or XMP)
  Video,     // a video's creation date
  Name,      // a date in the file name
  FileTime,  // the file's last-write time
};

// Why the reader failed on a file, or cannot read dates at all.
enum class ReaderFault : uint8_t {
  None,
  CannotStart,     // the helper program could not be started, for `error`
  StoppedAtStart,  // it ended before it was ready
  NotReady,        // it did not say it was ready in time
  Nonsense,        // it answered what no answer may be
  StoppedOnFile,   // it ended while it read the file
  Hung,            // it stopped answering while it read the file
  GivenUp,         // the reader had given up before the file's turn came
  Slow,            // it answered, but so late that it counts as a failure
};
struct ReaderFailure {
  ReaderFault fault = ReaderFault::None;
  int error = 0;  // CannotStart: a reason code of platform/Errors.h
  explicit operator bool() const { return fault != ReaderFault::None; }
};
// The reader stopped reading for the rest of the run: after `failures` in a row, or
// after `failures` among the `files` it read; the last of them for `last`.
struct ReaderGivenUp {
  int failures = 0;  // 0 while it reads
  ReaderFailure last;
  int files = 0;  // 0 when the failures came in a row
  explicit operator bool() const { return failures != 0; }
};

// What reading a file's own capture date gave.
enum class DateRead : uint8_t {
  Found,
  None,        // no usable date in it (none, a zero date, an impossible one)
  Unreadable,  // the reader failed on it: stopped, hung, or answered nonsense
};

// Reads the capture date that a file carries in its own metadata.
class MetadataReader {
 public:
  virtual ~MetadataReader() = default;
  // Starts reading the date of the file `name` of `folder` before the walk needs it,
  // where the reader works in the background. False, and nothing started, when it holds
  // enough files ahead already.
  virtual bool Prefetch(const platform::Folder&, const std::string&) { return false; }
  // Whether that date is ready, waiting at most `ms` milliseconds for it.
  virtual bool Ready(const platform::Folder&, const std::string&, uint32_t) { return true; }
  // Whether the reader can read dates at all, asked before a run starts; when it cannot,
  // `why` says why. False at once, with no fault, once `stop` is set: a run given up
  // while a reader starts does not wait for it.
  virtual bool Usable(const std::atomic<bool>& /*stop*/, ReaderFailure& /*why*/) { return true; }
  // Nothing while the reader reads. Once it has stopped reading for the rest of the run,
  // because it failed on too many files, why: every later file is Unreadable.
  virtual ReaderGivenUp GivenUp() const { return {}; }
  // The local year and month at which the file was taken, and whether a photo or a video
  // said so. Reads only the parts of the file it needs. When it is Unreadable, `why`
  // says what failed.
  virtual DateRead CaptureMonth(const platform::Folder& folder, const std::string& name, int& year,
                                int& month, DateOrigin& origin, ReaderFailure& why) = 0;
};

// The month from `reader`, else from a known name pattern. False when neither has one:
// the usual rule (the name's "YYYY-MM-DD" start, then the file time) decides. When the
// reader failed on the file, `unreadable` says why, whatever the name gave.
bool CaptureMonth(MetadataReader& reader, const platform::Folder& folder, const std::string& name,
                  int& year, int& month, DateOrigin& origin, ReaderFailure& unreadable);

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
