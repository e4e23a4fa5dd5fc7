// SPDX-License-Identifier: GPL-3.0-or-later
// What a run reports as it goes: one event for each thing the walk met or did. The
// engine says what happened; the words belong to whoever shows it.
#pragma once

#include <cstdint>
#include <string_view>

#include "CaptureDate.h"

struct RunEvent {
  enum class Kind : uint8_t {
    Met,                 // an entry of a source folder, before what becomes of it: `path`
    Copied,              // file `number` copied to `path`
    WouldCopy,           // a dry run would copy it there
    AlreadyThere,        // `path` holds the same file already
    SortedElsewhere,     // `path`, in another month folder, holds the same file
    Conflict,            // a different file holds `path`
    WouldConflict,       // so would it for the run that a dry run forecasts
    Failed,              // the copy to `path` failed for `error`
    WouldFail,           // a dry run found it would
    Interrupted,         // a stop cut the copy to `path` short
    FolderUnreadable,    // the folder `path` could not be listed, for `error`
    FolderLoop,          // the folder `path` leads back to a folder above it
    FolderWalkedBefore,  // the folder `path` was reached before through another link
    SpecialFile,         // `path` is no file to copy (a device, a socket, a pipe)
    DateUnreadable,      // the reader failed on the file `path`, for `fault`
    DatesGivenUp,        // the reader gave up after `number` failures, the last for `fault`
    DestinationSkipped,  // the folder `path` of the source is the destination: not walked
    DestinationFull,     // the destination filled up: `number` accepted files were left
    ChecksumLeftOut,     // the verified copy `path` has a name no checksum line can hold
  };

  Kind kind = Kind::Met;
  // The file's place among the accepted files, as the counter of files handled had it.
  int32_t number = 0;
  // The source entry or the target; valid during the call only.
  std::string_view path;
  int error = 0;  // a reason code of platform/Errors.h
  // Where a copy's month came from, when the run reads capture dates.
  bool says_origin = false;
  DateOrigin origin = DateOrigin::Name;
  ReaderFailure fault;
  // DatesGivenUp: the files read, when the failures were counted among them rather
  // than in a row.
  int32_t among = 0;
  // SortedElsewhere: the month folder the file would have gone to (the name of its
  // month under the destination); valid during the call only.
  std::string_view month;
  // WouldCopy: the length of the file the run would copy.
  uint64_t bytes = 0;

  // An event about the entry or folder `path`.
  static RunEvent About(Kind kind, std::string_view path, int error = 0) {
    RunEvent event;
    event.kind = kind;
    event.path = path;
    event.error = error;
    return event;
  }
  // An event about the accepted file `number` and its target.
  static RunEvent OfFile(Kind kind, int32_t number, std::string_view target, int error = 0) {
    RunEvent event = About(kind, target, error);
    event.number = number;
    return event;
  }
  // The reader's failure on the file `path`; or, given up, after `number` of them.
  static RunEvent OfReader(Kind kind, std::string_view path, ReaderFailure fault,
                           int32_t number = 0) {
    RunEvent event = OfFile(kind, number, path);
    event.fault = fault;
    return event;
  }
  // This event told as `kind` of file `number` and its target; where the month came from
  // stays as it was said.
  RunEvent As(Kind new_kind, int32_t new_number, std::string_view target) const {
    RunEvent event = *this;
    event.kind = new_kind;
    event.number = new_number;
    event.path = target;
    return event;
  }
};
