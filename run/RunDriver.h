// SPDX-License-Identifier: GPL-3.0-or-later
// One run, as the window and the command line both make it: the refusals, the census
// before and after, the walk, the flush to the device, the result and its run-log lines.
// The front ends only ask, show and print.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Filter.h"
#include "MonthPreview.h"
#include "RefusalTexts.h"
#include "SortWalk.h"
#include "SpaceNeeded.h"

struct RunParams {
  std::string source;       // as typed, not trimmed
  std::string destination;  // as typed, not trimmed
  std::string suffix;       // checked before the run; the view may change it during it
  std::string filter_text;  // for the run log's first line
  bool dry_run = false;
  // A different file under a taken name is copied as "NAME (2).EXT" rather than left out.
  bool keep_both = false;
  // The month from the files' own capture dates (metadata, then a name pattern) before
  // the usual rule; off, every file lands where earlier runs put it.
  bool capture_dates = false;
  // A file that another month folder of the destination already holds (any suffix) is
  // not copied again.
  bool skip_sorted = false;
  // Every copy is read back from the device and compared, and files found there are
  // compared by all their bytes.
  bool verify = false;
  // With verify, the file the lines "XXH3 (PATH) = HEX" of the run are appended to;
  // empty: none.
  std::string checksums_path;
  // A missing destination is created when the run starts; otherwise it is refused.
  bool create_destination = false;
  std::string log_path;  // the run log file the run's lines are appended to; empty: none
  // Refuse the run when the log cannot be written (a log the user asked for), rather
  // than lose its entry at the end.
  bool log_required = false;
  // The source census as the front end last showed it; counted afresh when absent.
  std::optional<std::string> source_census;
  // The platform the run works with (clock, fault hooks, mount tables); none: that of
  // the thread each step runs on.
  std::shared_ptr<platform::Env> env;
};

// Why a run was refused. The window stays silent for an empty field and for the root,
// whose fault the user sees in the fields; every refusal has a message all the same
// (RefusalTexts.h).
struct Refusal {
  enum class Reason : uint8_t {
    None,
    EmptyField,
    SameFolder,
    Root,
    RelativeDestination,
    MissingDestination,
    DiskNotMounted,  // the destination lies where a listed disk is mounted, and it is not
    DestinationNotCreatable,
    BadSuffix,
    BadSource,
    BadLog,
    NoDateReader,  // capture dates asked, and no reader of them can start
    Cancelled,     // given up by the front end while it started (no message)
  };
  Reason reason = Reason::None;
  std::string message;

  explicit operator bool() const { return reason != Reason::None; }
};

// The refusal rule, checked before anything is written or created.
Refusal CheckRun(const RunParams& params);

// The part of it about the source: it must be an existing folder (a memory card that
// is not in the reader is refused, not taken for an empty source).
Refusal CheckSource(const std::string& source);

// Whether the suffix may name month folders: no "/" (it would lead out of the
// destination; on Windows, none of the characters it refuses in names) and no NUL.
bool SuffixAllowed(const std::string& suffix);

// The run log's date and time: "15/03/2026 10:11:12", day first as a French reader
// expects, whatever the locale; the time is left out at exactly midnight.
std::string LogDateTime(std::time_t when);

struct RunOutcome {
  bool stopped = false;
  uint32_t elapsed_ms = 0;       // from the start to the end of the flush
  std::string census_after;      // the destination census once the run is over
  int flush_error = 0;           // the copies may not be on the device
  int log_error = 0;             // the run log file could not be written
  int checksums_error = 0;       // the checksum list could not be written
  int32_t checksums_written = 0;  // the lines appended to it, or that failed to be
  std::vector<std::string> closing_lines;  // the run log's lines after the walk
  // Why capture dates stopped being read part way, when they did: the later files took
  // the usual rule, which the user did not ask for.
  std::string dates_given_up;
  // Files sorted by the usual rule because the reader failed on their capture date.
  int32_t dates_unreadable = 0;
  // A dry run's forecast, month folder by month folder; empty after a run that copies.
  MonthPreview preview;
};

// A run in three steps, so that a front end can show each: Start (the destination is
// made if asked, the opening lines), Walk, Finish (flush, census, closing lines, the
// entry appended to the log file in one piece).
class RunDriver {
 public:
  RunDriver(RunParams params, RunState& state, FilterState& filter, SortView& view);
  RunDriver(const RunDriver&) = delete;
  RunDriver& operator=(const RunDriver&) = delete;

  // Checks again, starts the reader of capture dates when they are asked, creates a
  // missing destination when allowed, starts the clock and takes the censuses. Nothing
  // is written when it refuses.
  Refusal Start();
  // Start gives up, before it creates the destination, once `flag` is set, and does not
  // wait for a reader of capture dates still starting.
  void CancelledBy(const std::atomic<bool>& flag) { cancelled_ = &flag; }
  bool Cancelled() const { return cancelled_ != nullptr && *cancelled_; }
  // The run log's first three lines, known after Start.
  const std::vector<std::string>& OpeningLines() const { return opening_; }
  // The destination census of the third line.
  const std::string& CensusBefore() const { return census_before_; }
  // The files of the source census, as RunState::FilesMetCount counts them; -1 when the
  // front end gave the census as a text.
  int32_t SourceFiles() const { return source_files_; }
  // What the run would copy against the destination's free space, asked after Start
  // and before Walk. Returns 0 or the errno of the failure to learn the free space.
  int Space(SpaceFigures& figures) const;
  // Resets the counters and the extension list, then walks the source.
  void Walk();
  RunOutcome Finish();

 private:
  // The run log's lines after the walk, but the empty one that ends the entry: the
  // run's line, then what went wrong, a stop, the options and the checksum list.
  std::vector<std::string> ClosingLines(const RunOutcome& outcome) const;

  RunParams params_;
  RunState& state_;
  FilterState& filter_;
  SortView& view_;
  const std::atomic<bool>* cancelled_ = nullptr;
  std::vector<std::string> opening_;
  std::string census_before_;
  int32_t source_files_ = -1;
  platform::Folder destination_folder_;  // open from Start on, unless dry
  SortedIndex sorted_;                    // what the census found, when asked
  std::unique_ptr<MetadataReader> dates_;  // from Start to the end of Walk, when asked
  std::string dates_given_up_;
  int write_behind_error_ = 0;             // what a flush during the walk met
  std::vector<std::string> checksums_;  // the run's lines for the checksum list
};

// A folder's census text: "12 fichiers dans 3 dossiers". With `index`, also notes what
// the month folders hold; with `files_out`, gives the file count too; with `skip`, the
// contents of that folder are left out; once `stop` is set, the count stops short.
std::string CensusOf(const std::string& folder, SortedIndex* index = nullptr,
                     int32_t* files_out = nullptr, const std::string* skip = nullptr,
                     const std::atomic<bool>* stop = nullptr);
