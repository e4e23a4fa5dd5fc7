// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunDriver.h"

#include <cerrno>
#include <cstdio>
#include <future>
#include <optional>

#include "Census.h"
#include "DateReaders.h"
#include "Overlaps.h"
#include "ClosingTexts.h"
#include "Paths.h"
#include "Platform.h"
#include "RefusalTexts.h"
#include "RunLog.h"
#include "RunTexts.h"
#include "Util.h"
#include "WriteBehind.h"

namespace {

Refusal Refuse(Refusal::Reason reason, std::string_view message) {
  return {reason, ProblemText(message)};
}

// A folder that Qt's dialog gave or the user typed with "/" on Windows is shown, logged
// and refused with "\", as the folders the run adds to it are.
RunParams WithSystemSeparators(RunParams params) {
  params.source = WithStyleSeparators(params.source);
  params.destination = WithStyleSeparators(params.destination);
  params.log_path = WithStyleSeparators(params.log_path);
  params.checksums_path = WithStyleSeparators(params.checksums_path);
  return params;
}

// The root in any spelling, or a folder linked to it: the top of a disk is no place to
// fill with month folders.
bool IsRoot(const std::string& path) {
  if (IsLexicalRoot(path)) return true;
  const std::size_t root = RootLength(path);
  // A relative path on Windows has no disk of its own to compare with; on Linux every
  // path lies under the one root.
  if (root == 0 && kSystemStyle == PathStyle::Windows) return false;
  return platform::SamePlace(path, root == 0 ? "/" : path.substr(0, root));
}

// The folder that would hold `path` once made: its nearest existing ancestor.
std::string NearestExisting(std::string path) {
  platform::FileInfo info;
  while (!path.empty() && platform::StatFollow(path, info) == ENOENT) {
    const std::string parent = ParentOf(path);
    if (parent == path) return std::string();
    path = parent;
  }
  return path;
}

Refusal CheckDestinationFolder(const RunParams& params) {
  const std::string& destination = params.destination;
  // The empty folder of an unplugged disk's mount point lies on the disk above it, which
  // a run would fill in its place.
  if (!platform::UnmountedMountPoint(destination).empty())
    return Refuse(Refusal::Reason::DiskNotMounted,
                  NotMountedText(destination));
  platform::FileInfo info;
  const int error = platform::StatFollow(destination, info);
  if (error == 0) {
    if (info.kind == platform::Kind::Folder) return {};
    return Refuse(Refusal::Reason::DestinationNotCreatable,
                  DestinationNotFolderText(destination));
  }
  if (error != ENOENT)
    return Refuse(Refusal::Reason::DestinationNotCreatable,
                  DestinationUnreachableText(destination, error));
  if (!params.create_destination)
    return Refuse(Refusal::Reason::MissingDestination,
                  MissingDestinationText(destination));
  // Caught here when the system says so without anything being made; what only the
  // creation itself reveals is refused by RunDriver::Start.
  if (const int cannot = platform::CanCreateIn(NearestExisting(destination)))
    return Refuse(Refusal::Reason::DestinationNotCreatable,
                  CannotCreateDestinationText(destination, cannot));
  return {};
}

// `unwritable` words why the file at `path` cannot be written.
Refusal CheckWritable(const std::string& path, std::string (*unwritable)(std::string_view, int)) {
  uint64_t size = 0;
  int error = platform::RegularFileSize(path, size);
  if (error == ENOENT) {
    const std::string folder = ParentOf(path);
    error = platform::CanCreateIn(NearestExisting(folder.empty() ? "." : folder));
  }
  if (error == 0) return {};
  return Refuse(Refusal::Reason::BadLog, unwritable(path, error));
}

}  // namespace

bool SuffixAllowed(const std::string& suffix) {
  return NameCharsAllowed(suffix);
}

Refusal CheckRun(const RunParams& typed) {
  const RunParams params = WithSystemSeparators(typed);
  const std::string& source = params.source;
  const std::string& destination = params.destination;
  const std::string_view s = TrimBlanks(source);
  const std::string_view d = TrimBlanks(destination);
  if (s.empty())
    return Refuse(Refusal::Reason::EmptyField, NoSourceText());
  if (d.empty())
    return Refuse(Refusal::Reason::EmptyField, NoDestinationText());
  if (s == d || platform::SamePlace(source, destination))
    return Refuse(Refusal::Reason::SameFolder, SameFolderText());
  if (IsRoot(std::string(d)))
    return Refuse(Refusal::Reason::Root, RootText());
  // Checked on the text as typed: " /photos" is a relative path, and the month folders
  // would land in a folder named " " wherever the program happens to run.
  if (!IsAbsolute(destination))
    return Refuse(Refusal::Reason::RelativeDestination, RelativeDestinationText(destination));
  if (!SuffixAllowed(params.suffix))
    return Refuse(Refusal::Reason::BadSuffix, BadSuffixText(params.suffix));
  if (Refusal refusal = CheckSource(source)) return refusal;
  if (Refusal refusal = CheckDestinationFolder(params)) return refusal;
  if (params.log_required && !params.log_path.empty() && !params.dry_run)
    if (Refusal refusal = CheckWritable(params.log_path, LogUnwritableText)) return refusal;
  if (params.verify && !params.checksums_path.empty() && !params.dry_run)
    if (Refusal refusal = CheckWritable(params.checksums_path, ChecksumsUnwritableText))
      return refusal;
  return CheckOverlaps(params);
}

Refusal CheckSource(const std::string& source) {
  platform::FileInfo info;
  if (const int error = platform::StatFollow(source, info))
    return Refuse(Refusal::Reason::BadSource, SourceUnreachableText(source, error));
  if (info.kind != platform::Kind::Folder)
    return Refuse(Refusal::Reason::BadSource, SourceNotFolderText(source));
  return {};
}

std::string LogDateTime(std::time_t when) {
  platform::LocalClock clock;
  if (!platform::LocalDateTime(when, clock)) return {};
  char text[64];
  if (clock.hour == 0 && clock.minute == 0 && clock.second == 0) {
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", clock.day, clock.month, clock.year);
  } else {
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", clock.day, clock.month,
                  clock.year, clock.hour, clock.minute, clock.second);
  }
  return text;
}

std::string CensusOf(const std::string& folder, SortedIndex* index, int32_t* files_out,
                     const std::string* skip, const std::atomic<bool>* stop) {
  int32_t files = 0;
  int32_t folders = 0;
  // An empty field names no folder; Windows would list the current one.
  if (!TrimBlanks(folder).empty()) CountTree(folder, files, folders, index, skip, stop);
  if (files_out != nullptr) *files_out = files;
  return CensusText(files, folders);
}

RunDriver::RunDriver(RunParams params, RunState& state, FilterState& filter, SortView& view)
    : params_(WithSystemSeparators(std::move(params))), state_(state), filter_(filter), view_(view) {}

Refusal RunDriver::Start() {
  const platform::ScopedEnv env(params_.env ? params_.env : platform::InstalledEnv());
  if (Refusal refusal = CheckRun(params_)) return refusal;
  // Sorting by file times when the user asked for capture dates would put photos in the
  // wrong months without a word.
  dates_.reset();
  if (params_.capture_dates && !Cancelled()) {
    dates_ = MakeMetadataReader();
    static const std::atomic<bool> kNever{false};
    if (ReaderFailure why; !dates_->Usable(cancelled_ != nullptr ? *cancelled_ : kNever, why)) {
      if (Cancelled()) return Refuse(Refusal::Reason::Cancelled, {});
      return Refuse(Refusal::Reason::NoDateReader, NoDateReaderText(ReaderFaultText(why)));
    }
  }
  if (Cancelled()) return Refuse(Refusal::Reason::Cancelled, {});
  if (!params_.dry_run) {
    // The run works inside the folder it opens here, whatever becomes of its path.
    int error = platform::IsFolder(params_.destination) ? 0 : platform::MakeFolders(params_.destination);
    if (error == 0) error = platform::OpenFolder(params_.destination, destination_folder_);
    if (error != 0)
      return Refuse(Refusal::Reason::DestinationNotCreatable,
                    CannotCreateDestinationText(params_.destination, error));
  }
  state_.Reset(platform::Ticks());
  opening_.clear();
  opening_.push_back(LogStartLine(LogDateTime(std::time(nullptr)), params_.filter_text));
  const std::string source_census = params_.source_census
                                        ? *params_.source_census
                                        : CensusOf(params_.source, nullptr, &source_files_,
                                                   &params_.destination, cancelled_);
  opening_.push_back(LogSourceLine(ShowablePath(params_.source), source_census));
  census_before_ = CensusOf(params_.destination, params_.skip_sorted ? &sorted_ : nullptr,
                            nullptr, nullptr, cancelled_);
  opening_.push_back(LogDestinationLine(ShowablePath(params_.destination), census_before_));
  // A census of a whole disk may take long: a run given up meanwhile says nothing more.
  if (Cancelled()) return Refuse(Refusal::Reason::Cancelled, {});
  return {};
}

void RunDriver::Walk() {
  const platform::ScopedEnv env(params_.env ? params_.env : platform::InstalledEnv());
  filter_.ClearExtensions();
  {
    // A dry run's events are gathered month by month on their way to the view.
    std::optional<PreviewGatherer> gatherer;
    if (params_.dry_run) gatherer.emplace(view_, params_.destination);
    SortRun run(state_, filter_, gatherer ? static_cast<SortView&>(*gatherer) : view_,
                params_.dry_run ? SortRun::Mode::Dry : SortRun::Mode::Copy, dates_.get());
    run.KeepBoth(params_.keep_both);
    if (params_.skip_sorted) run.SkipSorted(&sorted_);
    checksums_.clear();
    if (params_.verify)
      run.Verify(params_.checksums_path.empty() || params_.dry_run ? nullptr : &checksums_);
    std::optional<WriteBehind> write_behind;
    if (destination_folder_.valid()) write_behind.emplace(destination_folder_);
    run.SortFolder(params_.source, params_.destination,
                   destination_folder_.valid() ? &destination_folder_ : nullptr);
    write_behind_error_ = write_behind ? write_behind->Finish() : 0;
    preview_ = gatherer ? gatherer->Take() : MonthPreview();
  }
  // The helpers end with the walk, a hung one included.
  if (dates_ != nullptr) dates_given_up_ = GivenUpText(dates_->GivenUp());
  dates_.reset();
}

int RunDriver::Space(SpaceFigures& figures) const {
  if (!space_error_) {
    const platform::ScopedEnv env(params_.env ? params_.env : platform::InstalledEnv());
    space_error_ = EstimateSpace(params_.source, params_.destination, params_.suffix, filter_,
                                 params_.dry_run, space_);
  }
  figures = space_;
  return *space_error_;
}

std::vector<std::string> RunDriver::ClosingLines(const RunOutcome& outcome) const {
  const bool listed = !checksums_.empty() && outcome.checksums_error == 0;
  return LogClosingLines(
      state_, {outcome.census_after, outcome.stopped, outcome.elapsed_ms, dates_given_up_,
               outcome.dates_unreadable,
               {params_.verify, params_.capture_dates, params_.keep_both, params_.skip_sorted},
               listed ? params_.checksums_path : std::string()});
}

RunOutcome RunDriver::Finish() {
  const platform::ScopedEnv env(params_.env ? params_.env : platform::InstalledEnv());
  RunOutcome outcome;
  // The walk is over, so what the destination holds is counted while it is flushed.
  std::future<std::string> census_after =
      std::async(std::launch::async, [this, env = platform::InstalledEnv()] {
        const platform::ScopedEnv scope(env);
        return CensusOf(params_.destination);
      });
  // "Terminé" must mean the copies are on the card, not in the page cache: a card
  // pulled out after the summary loses nothing.
  if (destination_folder_.valid())
    outcome.flush_error = platform::FlushFileSystem(destination_folder_);
  if (outcome.flush_error == 0) outcome.flush_error = write_behind_error_;
  if (!checksums_.empty()) {
    std::string lines;
    for (const std::string& line : checksums_) lines += line + "\n";
    outcome.checksums_error = platform::AppendLines(params_.checksums_path, lines);
    outcome.checksums_written = static_cast<int32_t>(checksums_.size());
  }
  outcome.elapsed_ms = platform::Ticks() - state_.RunStartTick;
  // A stop that came once nothing was left changed nothing: the run ended.
  outcome.stopped = state_.StoppedShort;
  outcome.census_after = census_after.get();
  outcome.dates_given_up = dates_given_up_;
  outcome.dates_unreadable = state_.DatesUnreadableCount;
  if (params_.dry_run) {
    outcome.preview = std::move(preview_);
    // A forecast given up is not held back by a walk of the source for its space.
    SpaceFigures space;
    const bool known = (space_error_ || !outcome.stopped) && Space(space) == 0 && space.known;
    outcome.preview.space_needed = known ? space.needed : outcome.preview.totals.bytes;
    if (known) outcome.preview.space_free = space.free;
  }
  outcome.closing_lines = ClosingLines(outcome);
  outcome.closing_lines.emplace_back();
  if (!params_.log_path.empty() && !params_.dry_run) {
    std::vector<std::string> entry = opening_;
    entry.insert(entry.end(), outcome.closing_lines.begin(), outcome.closing_lines.end());
    outcome.log_error = platform::AppendLines(params_.log_path, JoinLogLines(entry));
  }
  return outcome;
}
