// SPDX-License-Identifier: GPL-3.0-or-later
#include "SortWalk.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "DateRule.h"
#include "Util.h"
#include "platform/Helpers.h"

namespace {

constexpr uint32_t kPumpInterval = 200;

}  // namespace

void RunState::Reset(uint32_t start_tick) {
  ProcessedCount = 0;
  CopiedCount = 0;
  FailedCount = 0;
  ConflictCount = 0;
  AlreadyThereCount = 0;
  BytesCopied = 0;
  BytesForeseen = 0;
  LeftCount = 0;
  DestinationInSource = false;
  FilesMetCount = 0;
  DatesUnreadableCount = 0;
  StopRequested = false;
  StoppedShort = false;
  RunStartTick = start_tick;
}

void RunState::RequestStop() {
  StopRequested = true;
  platform::WakeWaits();
}

SortRun::SortRun(RunState& state, FilterState& filter, SortView& view, Mode mode,
                 MetadataReader* dates)
    : state_(state), filter_(filter), view_(view), mode_(mode), dates_(dates) {
  destination_view_ = DestinationFor(*this);
}

SortRun::~SortRun() = default;

void SortRun::PumpIfDue() {
  if (static_cast<uint32_t>(platform::Ticks() - state_.LastPumpTick) > kPumpInterval) {
    Settle(false);
    view_.PumpEvents();
    CheckDestination();
    state_.LastPumpTick = platform::Ticks();
  }
}

void SortRun::Await(const std::function<bool(uint32_t ms)>& ready) {
  for (;;) {
    const uint32_t since = platform::Ticks() - state_.LastPumpTick;
    const uint32_t left = since >= kPumpInterval ? 1 : kPumpInterval + 1 - since;
    if (ready(left)) return;
    PumpIfDue();
  }
}

void SortRun::SortFolder(const std::string& folder, const std::string& destination,
                         const platform::Folder* into) {
  destination_ = destination;
  OpenDestination(into);
  // A destination inside the source would have the walk meet its own copies.
  if (into_ != nullptr)
    if (const platform::Listing listing = platform::ListFolder(*into_); listing.error == 0)
      destination_id_ = listing.id;
  platform::Folder top;
  if (const int error = platform::OpenFolder(folder, top)) {
    Unreadable(folder, error);
  } else {
    Walk(std::make_shared<const platform::Folder>(std::move(top)));
  }
  Settle(true);
  SayLeftOut();
}

void SortRun::Unreadable(const std::string& folder, int error) {
  // Its files were not copied: a failure like any other.
  ++state_.FailedCount;
  Say(RunEvent::About(RunEvent::Kind::FolderUnreadable, folder, error));
}

bool SortRun::WalkedBefore(const platform::Folder& folder, const platform::FolderId& id) {
  for (const platform::FolderId& above : walking_) {
    if (above == id) {
      Say(RunEvent::About(RunEvent::Kind::FolderLoop, folder.path()));
      return true;
    }
  }
  // Reached again through another link: walking it twice would copy nothing new, and
  // links that each lead twice further down would double the walk at every level.
  if (!walked_.insert(id).second) {
    Say(RunEvent::About(RunEvent::Kind::FolderWalkedBefore, folder.path()));
    return true;
  }
  return false;
}

void SortRun::Walk(const std::shared_ptr<const platform::Folder>& folder) {
  const platform::Listing listing = platform::ListFolder(*folder);
  if (listing.error != 0) return Unreadable(folder->path(), listing.error);
  if (destination_id_ && listing.id == *destination_id_) {
    if (!std::exchange(state_.DestinationInSource, true))
      Say(RunEvent::About(RunEvent::Kind::DestinationSkipped, folder->path()));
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
      break;
    }
    if (dates_ != nullptr && !full_) offered = ReadAhead(*folder, listing.entries, std::max(offered, i));
    Settle(false);
    Meet(folder, listing.entries[i], prefix + listing.entries[i].name);
  }
  walking_.pop_back();
}

void SortRun::Meet(const std::shared_ptr<const platform::Folder>& folder,
                   const platform::Entry& entry, const std::string& source) {
  Say(RunEvent::About(RunEvent::Kind::Met, source));
  platform::Kind kind = entry.kind;
  platform::FileInfo info;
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
  if (kind != platform::Kind::Folder) ++state_.FilesMetCount;
  if (kind == platform::Kind::Folder) {
    platform::Folder inner;
    if (const int error = platform::OpenFolderAt(*folder, entry.name, source, inner)) {
      Unreadable(source, error);
    } else {
      Walk(std::make_shared<const platform::Folder>(std::move(inner)));
    }
  } else if (kind == platform::Kind::Special) {
    Say(RunEvent::About(RunEvent::Kind::SpecialFile, source));
  } else {
    HandleFile(Source{folder, entry.name, source}, known);
  }
}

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

bool SortRun::DatedByContent(const Source& source, int& year, int& month, DateOrigin& origin,
                             bool& stopped) {
  stopped = false;
  if (dates_ == nullptr) return false;
  // The reader may still be at it, or stuck: the window answers meanwhile, and a stop
  // ends the wait rather than a reader's time limit.
  Await([&](uint32_t ms) {
    return (stopped = state_.StopRequested) || dates_->Ready(*source.folder, source.name, ms);
  });
  if (stopped) return false;
  ReaderFailure unreadable;
  const bool dated =
      CaptureMonth(*dates_, *source.folder, source.name, year, month, origin, unreadable);
  if (unreadable) Say(RunEvent::OfReader(RunEvent::Kind::DateUnreadable, source.path, unreadable));
  if (unreadable && !dated) ++state_.DatesUnreadableCount;
  if (!dates_given_up_) {
    if (const ReaderGivenUp given_up = dates_->GivenUp()) {
      dates_given_up_ = true;
      RunEvent event =
          RunEvent::OfReader(RunEvent::Kind::DatesGivenUp, {}, given_up.last, given_up.failures);
      event.among = given_up.files;
      Say(event);
    }
  }
  return dated;
}

void SortRun::HandleFile(const Source& source, const platform::FileInfo* info) {
  const std::string& name = source.name;
  if (!AcceptExtension(name, filter_, &view_)) return;
  if (full_) {
    ++state_.LeftCount;
    return;
  }

  int year = 0;
  int month = 0;
  int error = 0;
  uint16_t y = 0, m = 0, d = 0;
  DateOrigin origin = DateOrigin::Name;
  bool stopped = false;
  if (DatedByContent(source, year, month, origin, stopped)) {
    // the file knows when it was taken
  } else if (stopped) {
    state_.StoppedShort = true;
    return;  // not dated yet, so not copied: the run ends here
  } else if (DateFromName(name, y, m, d)) {
    year = y;
    month = m;
  } else {
    // Only a name without a usable date costs a look at the file's time.
    origin = DateOrigin::FileTime;
    platform::FileInfo own;
    if (info == nullptr) {
      error = platform::StatAt(*source.folder, name, own);
      info = &own;
    }
    if (error == 0 && !platform::LocalYearMonth(info->mtime, year, month)) error = EOVERFLOW;
    if (error != 0) {
      ++state_.ProcessedCount;
      view_.ShowProcessed(state_.ProcessedCount);
      Fail(source.path, error);
      return;
    }
  }

  said_.says_origin = dates_ != nullptr;
  said_.origin = origin;
  FileMet file{source.folder, name, source.path, MonthName(year, month, view_.SuffixText()),
               std::string(), std::string(), nullptr};
  file.month_path = MonthFolder(destination_, file.month_name);
  file.prefix = WithBackslash(file.month_path);
  ++state_.ProcessedCount;
  view_.ShowProcessed(state_.ProcessedCount);
  Act(file, Decide(file, *destination_view_, keep_both_));
}

void SortRun::Act(const FileMet& file, const Decision& decision) {
  switch (decision.verdict) {
    case Verdict::Copy:
      if (mode_ == Mode::Copy) return StartCopy(file, decision);
      Foresee(file);
      ++state_.CopiedCount;
      view_.ShowCopied(state_.CopiedCount);
      return Say(said_.As(RunEvent::Kind::WouldCopy, state_.ProcessedCount, decision.target));
    case Verdict::AlreadyThere:
      return AlreadyThere(state_.ProcessedCount, decision.target);
    case Verdict::SortedElsewhere:
      ++state_.AlreadyThereCount;
      return Say(RunEvent::OfFile(RunEvent::Kind::SortedElsewhere, state_.ProcessedCount,
                                  decision.target));
    case Verdict::Conflict:
      return Conflict(state_.ProcessedCount, decision.target);
    case Verdict::Failure:
      return Fail(decision.target, decision.error);
    case Verdict::Later:  // said when the copy threads have looked
      return;
  }
}

const SortRun::MonthDir* SortRun::OpenMonth(const std::string& name, const std::string& path,
                                            int& error, bool make) {
  // Checked before the month folders already open: they are on the card that went away.
  if ((error = destination_error_) != 0) return nullptr;
  if (const auto found = months_.find(name); found != months_.end()) return &found->second;
  if (into_ == nullptr) return nullptr;  // a dry run into a destination yet to be made
  if ((mode_ == Mode::Dry || !make) && missing_months_.count(name) != 0) return nullptr;
  CheckDestination();
  if ((error = destination_error_) != 0) return nullptr;
  platform::Folder folder;
  if (mode_ == Mode::Dry || !make) {
    error = platform::OpenFolderAt(*into_, name, path, folder);
    if (error == ENOENT) {
      error = 0;  // the run would make it
      missing_months_.insert(name);
    }
    if (!folder.valid()) return nullptr;
    if (mode_ == Mode::Copy) platform::ClearStaleTemps(folder);
  } else {
    missing_months_.erase(name);
    if ((error = platform::MakeFolderAt(*into_, name, path, folder)) != 0) return nullptr;
    platform::ClearStaleTemps(folder);
  }
  MonthDir dir;
  dir.folder = std::make_shared<const platform::Folder>(std::move(folder));
  dir.name = name;
  dir.prefix = WithBackslash(path);
  if (months_.size() >= kMaxOpenMonths) months_.clear();
  return &months_.emplace(name, std::move(dir)).first->second;
}
