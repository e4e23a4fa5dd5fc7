// SPDX-License-Identifier: GPL-3.0-or-later
#include "SortWalk.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "DateRule.h"
#include "DestinationViews.h"
#include "MonthFolders.h"
#include "Util.h"
#include "platform/Helpers.h"

namespace {

// Walks a source tree depth first and sorts its files into month folders, or forecasts doing so.
// Listed entries go through Meet; a file goes on to HandleFile, which finds its year and month,
// has Decide judge it against the destination view, and passes the verdict to Act. Copies handed
// to `copies_` may end later, so `reporter_` is settled between entries and once more after the
// walk. The walk and its waits pump window events whenever more than this many milliseconds have
// passed since the last time.
constexpr uint32_t kPumpInterval = 200;

}  // namespace

SortRun::SortRun(RunState& state, FilterState& filter, SortView& view, Mode mode,
                 MetadataReader* dates)
    : state_(state),
      filter_(filter),
      view_(view),
      mode_(mode),
      dates_(dates),
      folders_(mode == Mode::Dry),
      judge_(mode == Mode::Dry),
      copies_(state.StopRequested, [this](const auto& ready) { Await(ready); }),
      reporter_(state, view, copies_, mode == Mode::Dry),
      outcomes_(reporter_, judge_, state.StopRequested) {
  // `outcomes_` is built on `reporter_`, and `reporter_` calls back into `outcomes_`: the circle
  // is closed here, once both exist. The callback holds `this`, as does the one given to
  // `copies_`, so the run must stay at its address.
  reporter_.OnDone([this](const CopyJob& job, const RunEvent& said) { outcomes_.Report(job, said); });
}

SortRun::~SortRun() = default;

void SortRun::PumpIfDue() {
  // Unsigned subtraction stays right when the tick counter wraps: from 4294967196 to 150 is 250
  // ms, so the pump is due.
  if (static_cast<uint32_t>(platform::Ticks() - state_.LastPumpTick) > kPumpInterval) {
    reporter_.Settle(false);
    view_.PumpEvents();
    folders_.Check();
    // Read again rather than reused, so the time spent settling and pumping does not count towards
    // the next interval.
    state_.LastPumpTick = platform::Ticks();
  }
}

// Calls `ready` with a time limit until it returns true, pumping in between. A stop request does
// not end this loop by itself: `ready` has to look for it.
void SortRun::Await(const std::function<bool(uint32_t ms)>& ready) {
  for (;;) {
    const uint32_t since = platform::Ticks() - state_.LastPumpTick;
    // Ends the wait just when PumpIfDue would act, which takes more than 200 ms: 50 ms since the
    // last pump leaves 151, making 201. From 200 on it is 1, never 0, so the loop does not spin
    // without waiting.
    const uint32_t left = since >= kPumpInterval ? 1 : kPumpInterval + 1 - since;
    if (ready(left)) return;
    PumpIfDue();
  }
}

void SortRun::SortFolder(const std::string& folder, const std::string& destination,
                         const platform::Folder* into) {
  folders_.Open(destination, into);
  judge_.Into(destination);
  const RunDestinationParts parts{folders_, judge_, sorted_};
  if (mode_ == Mode::Dry) {
    destination_view_ = std::make_unique<ForecastDestination>(parts);
  } else {
    // Only where nothing the walk does meanwhile can change the answer (no numbered
    // names, no other months to look in) may a look wait for its turn; a verified run
    // proves a file found there by all its bytes, on the walk's thread.
    const bool sample_later = !keep_both_ && sorted_ == nullptr && !judge_.verifying();
    // HandleFile dereferences this view unchecked, so it has to exist before Walk starts.
    destination_view_ =
        std::make_unique<RunDestination>(parts, copies_, reporter_, state_, sample_later);
  }
  platform::Folder top;
  if (const int error = platform::OpenFolder(folder, top)) {
    Unreadable(folder, error);
  } else {
    Walk(std::make_shared<const platform::Folder>(std::move(top)));
  }
  // Settled even when the top folder could not be opened. It comes before the list of names left
  // out is taken, since a finished copy goes to `outcomes_`, which works with the same `judge_`.
  reporter_.Settle(true);
  reporter_.SayLeftOut(judge_.TakeLeftOut());
}

// Counts one failure for the whole folder, however many files it holds, as they could not be
// listed.
void SortRun::Unreadable(const std::string& folder, int error) {
  // Its files were not copied: a failure like any other.
  ++state_.FailedCount;
  reporter_.Say(RunEvent::About(RunEvent::Kind::FolderUnreadable, folder, error));
}

// Answers and records at once, so it is asked once per visit. `walking_` holds the folders from
// the top down to the current one; they are in `walked_` too, so it is searched first, or a link
// back to a parent would be told as a mere second visit.
bool SortRun::WalkedBefore(const platform::Folder& folder, const platform::FolderId& id) {
  for (const platform::FolderId& above : walking_) {
    if (above == id) {
      reporter_.Say(RunEvent::About(RunEvent::Kind::FolderLoop, folder.path()));
      return true;
    }
  }
  // Reached again through another link: walking it twice would copy nothing new, and
  // links that each lead twice further down would double the walk at every level.
  if (!walked_.insert(id).second) {
    reporter_.Say(RunEvent::About(RunEvent::Kind::FolderWalkedBefore, folder.path()));
    return true;
  }
  return false;
}

void SortRun::Walk(const std::shared_ptr<const platform::Folder>& folder) {
  const platform::Listing listing = platform::ListFolder(*folder);
  if (listing.error != 0) return Unreadable(folder->path(), listing.error);
  // Tested before the folder is recorded as walked. Going in would sort the run's own copies
  // again; the line is said the first time only, later meetings are skipped silently.
  if (folders_.IsDestination(listing.id)) {
    if (!std::exchange(state_.DestinationInSource, true))
      reporter_.Say(RunEvent::About(RunEvent::Kind::DestinationSkipped, folder->path()));
    return;
  }
  if (WalkedBefore(*folder, listing.id)) return;
  walking_.push_back(listing.id);

  const std::string prefix = WithBackslash(folder->path());
  std::size_t offered = 0;  // entries the date reader has been given to read ahead
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    PumpIfDue();
    if (state_.StopRequested) {
      state_.StoppedShort = true;
      // Leaves the loop, not the method, so that the pop below still matches the push. The levels
      // above stop at their own next entry.
      break;
    }
    // Once the destination is full no further file is dated, so nothing is read ahead. `offered`
    // can lag behind the walk: reading ahead halts at a folder at index 3 and returns 3, and when
    // the walk reaches 4 it resumes from there.
    if (dates_ != nullptr && !reporter_.full()) offered = ReadAhead(*folder, listing.entries, std::max(offered, i));
    reporter_.Settle(false);
    Meet(folder, listing.entries[i], prefix + listing.entries[i].name);
  }
  walking_.pop_back();
}

void SortRun::Meet(const std::shared_ptr<const platform::Folder>& folder,
                   const platform::Entry& entry, const std::string& source) {
  reporter_.Say(RunEvent::About(RunEvent::Kind::Met, source));
  platform::Kind kind = entry.kind;
  platform::FileInfo info;
  // Stays null when the listing already gave the kind; DatedByNameOrTime then looks up the file's
  // time itself, if it needs it.
  const platform::FileInfo* known = nullptr;
  if (kind == platform::Kind::Link || kind == platform::Kind::Unknown) {
    // A dangling link stays a file: its copy fails and says why.
    if (platform::StatAt(*folder, entry.name, info) == 0) {
      kind = info.kind;
      known = &info;
    } else {
      kind = platform::Kind::File;
    }
  }
  // Counted before the extension filter, special files included, so this can exceed the number
  // processed.
  if (kind != platform::Kind::Folder) ++state_.FilesMetCount;
  if (kind == platform::Kind::Folder) {
    platform::Folder inner;
    if (const int error = platform::OpenFolderAt(*folder, entry.name, source, inner)) {
      Unreadable(source, error);
    } else {
      Walk(std::make_shared<const platform::Folder>(std::move(inner)));
    }
  } else if (kind == platform::Kind::Special) {
    reporter_.Say(RunEvent::About(RunEvent::Kind::SpecialFile, source));
  } else {
    HandleFile(Source{folder, entry.name, source}, known);
  }
}

// Returns the index to resume from. An entry the reader refuses is not passed over, so the next
// call offers it again; links and entries of unknown kind are passed over and not read ahead.
std::size_t SortRun::ReadAhead(const platform::Folder& folder,
                               const std::vector<platform::Entry>& entries, std::size_t from) {
  for (; from < entries.size(); ++from) {
    const platform::Entry& entry = entries[from];
    // The walk goes into a folder before the files after it: its files are read first.
    if (entry.kind == platform::Kind::Folder) break;
    if (entry.kind != platform::Kind::File || !WouldAccept(entry.name, filter_)) continue;
    if (!dates_->Prefetch(folder, entry.name)) break;
  }
  return from;
}

// False has two meanings: with `stopped` set the run is ending and the file must not be sorted;
// otherwise the caller falls back on the name or the file's time.
bool SortRun::DatedByContent(const Source& source, int& year, int& month, DateOrigin& origin,
                             bool& stopped) {
  stopped = false;
  if (dates_ == nullptr) return false;
  // The reader may still be at it, or stuck: the window answers meanwhile, and a stop
  // ends the wait rather than a reader's time limit.
  Await([&](uint32_t ms) {
    // The stop is tested before the reader is asked, and kept in `stopped` to tell afterwards
    // which of the two ended the wait.
    return (stopped = state_.StopRequested) || dates_->Ready(*source.folder, source.name, ms);
  });
  if (stopped) return false;
  ReaderFailure unreadable;
  const bool dated =
      CaptureMonth(*dates_, *source.folder, source.name, year, month, origin, unreadable);
  if (unreadable)
    reporter_.Say(RunEvent::OfReader(RunEvent::Kind::DateUnreadable, source.path, unreadable));
  // A reader can report trouble and still yield a month: that is told above, but only a file left
  // without a date is counted.
  if (unreadable && !dated) ++state_.DatesUnreadableCount;
  // Giving up is told once per run, at the first file after which the reader reports it.
  if (!dates_given_up_) {
    if (const ReaderGivenUp given_up = dates_->GivenUp()) {
      dates_given_up_ = true;
      RunEvent event =
          RunEvent::OfReader(RunEvent::Kind::DatesGivenUp, {}, given_up.last, given_up.failures);
      event.among = given_up.files;
      reporter_.Say(event);
    }
  }
  return dated;
}

void SortRun::HandleFile(const Source& source, const platform::FileInfo* info) {
  const std::string& name = source.name;
  if (!AcceptExtension(name, filter_, &view_)) return;
  if (reporter_.full()) {
    // Counted after the extension filter, so files the user did not ask for are not told as left.
    ++state_.LeftCount;
    return;
  }
  int year = 0;
  int month = 0;
  // DatedByNameOrTime leaves this untouched when the name holds the date, hence the starting
  // value.
  DateOrigin origin = DateOrigin::Name;
  bool stopped = false;
  if (DatedByContent(source, year, month, origin, stopped)) {
    // the file knows when it was taken
  } else if (stopped) {
    state_.StoppedShort = true;
    return;  // not dated yet, so not copied: the run ends here
  } else if (!DatedByNameOrTime(source, info, year, month, origin)) {
    return;
  }
  // Set before Act, which builds the forecast's line from `said`.
  reporter_.said.says_origin = dates_ != nullptr;
  reporter_.said.origin = origin;
  FileMet file{source.folder, name, source.path, MonthName(year, month, view_.SuffixText()),
               std::string(), std::string(), nullptr};
  file.month_path = MonthFolder(folders_.destination(), file.month_name);
  file.prefix = WithBackslash(file.month_path);
  ++state_.ProcessedCount;
  view_.ShowProcessed(state_.ProcessedCount);
  Act(file, Decide(file, *destination_view_, keep_both_));
}

// On false the failure has already been counted and told here, so the caller only returns; on true
// the counting is left to the caller. Either way a file is counted once.
bool SortRun::DatedByNameOrTime(const Source& source, const platform::FileInfo* info, int& year,
                                int& month, DateOrigin& origin) {
  uint16_t y = 0, m = 0, d = 0;
  if (DateFromName(source.name, y, m, d)) {
    year = y;
    month = m;
    return true;
  }
  // Only a name without a usable date costs a look at the file's time.
  origin = DateOrigin::FileTime;
  platform::FileInfo own;
  int error = 0;
  if (info == nullptr) {
    error = platform::StatAt(*source.folder, source.name, own);
    info = &own;
  }
  // A time that cannot be turned into a local year and month becomes an error, so the file is
  // reported rather than put in a wrong month.
  if (error == 0 && !platform::LocalYearMonth(info->mtime, year, month)) error = EOVERFLOW;
  if (error == 0) return true;
  ++state_.ProcessedCount;
  view_.ShowProcessed(state_.ProcessedCount);
  reporter_.Failed(state_.ProcessedCount, source.path, error, false);
  return false;
}

void SortRun::Act(const FileMet& file, const Decision& decision) {
  switch (decision.verdict) {
    case Verdict::Copy:
      if (mode_ == Mode::Copy) return StartCopy(file, decision);
    {
      RunEvent would =
          reporter_.said.As(RunEvent::Kind::WouldCopy, state_.ProcessedCount, decision.target);
      would.bytes = Foresee(file);
      // A forecast counts the file as copied at once, as no copy will end later to do it.
      ++state_.CopiedCount;
      view_.ShowCopied(state_.CopiedCount);
      return reporter_.Say(would);
    }
    case Verdict::AlreadyThere:
      return reporter_.AlreadyThere(state_.ProcessedCount, decision.target);
    case Verdict::SortedElsewhere: {
      ++state_.AlreadyThereCount;
      RunEvent sorted = RunEvent::OfFile(RunEvent::Kind::SortedElsewhere, state_.ProcessedCount,
                                         decision.target);
      sorted.month = file.month_name;
      return reporter_.Say(sorted);
    }
    case Verdict::Conflict:
      return reporter_.Conflict(state_.ProcessedCount, decision.target);
    case Verdict::Failure:
      return reporter_.Failed(state_.ProcessedCount, decision.target, decision.error, false);
    case Verdict::Later:  // said when the copy threads have looked
      return;
  }
}

void SortRun::StartCopy(const FileMet& file, const Decision& decision) {
  const std::shared_ptr<CopyJob> job =
      copies_.Hand(file, NameNumber(file.name, decision.number), decision.target, decision.number,
                   state_.ProcessedCount, nullptr);
  reporter_.Hold(job);
  // Noted when the copy is handed over, not when it ends, so a later file meeting the same target
  // is compared with it as this run's own copy.
  judge_.Made(decision.target);
  copies_.Copying(job);
}

// Also adds the size to the forecast's total. A file that cannot be looked at gives 0 and leaves
// the total alone, yet is still forecast as a copy.
uint64_t SortRun::Foresee(const FileMet& file) {
  platform::FileInfo info;
  if (platform::StatAt(*file.folder, file.name, info) != 0) return 0;
  state_.BytesForeseen += info.size;
  return info.size;
}
