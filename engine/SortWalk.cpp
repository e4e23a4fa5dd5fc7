// SPDX-License-Identifier: GPL-3.0-or-later
#include "SortWalk.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "DateRule.h"
#include "TakenName.h"
#include "Util.h"

namespace {

// Each cached month folder holds a descriptor; a run spanning decades of photos with
// many suffixes must not run out of them.
constexpr std::size_t kMaxOpenMonths = 256;

// Copies under way or waiting: enough to keep the workers busy, few enough that a stop
// waits only for a moment.
constexpr std::size_t kCopiesInFlight = 16;

// "  (exif)" at the end of a copy line, when the run says where months come from.
std::string OriginNote(const char* origin) {
  return origin != nullptr ? std::string("  (") + origin + ")" : std::string();
}

std::string FailureLine(const char* head, int32_t processed, const std::string& target,
                        int error) {
  return head + std::to_string(processed) + "  ==> " + ShowablePath(target) + "  (" +
         platform::ReasonText(error) + ")";
}

// Another file already holds the name: said the same way whether the look before the
// copy found it, or the copy itself met it.
std::string ConflictLine(const char* head, int32_t processed, const std::string& target) {
  return head + std::to_string(processed) + "  ==> " + ShowablePath(target) +
         "  (un fichier différent porte déjà ce nom)";
}

int CopyThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores < 2 ? 2 : cores > 4 ? 4 : static_cast<int>(cores);
}

constexpr uint32_t kPumpInterval = 200;


}  // namespace

void RunState::Reset(uint32_t start_tick) {
  ProcessedCount = 0;
  CopiedCount = 0;
  FailedCount = 0;
  ConflictCount = 0;
  AlreadyThereCount = 0;
  BytesCopied = 0;
  StopRequested = false;
  RunStartTick = start_tick;
}

std::string MonthName(int year, int month, const std::string& suffix) {
  char date[32];
  std::snprintf(date, sizeof date, "%.4d-%.2d-01 ", year, month);
  return date + suffix;
}

std::string MonthFolder(const std::string& destination, int year, int month,
                        const std::string& suffix) {
  return destination + kSeparator + MonthName(year, month, suffix);
}

SortRun::SortRun(RunState& state, FilterState& filter, SortView& view, Mode mode,
                 MetadataReader* dates)
    : state_(state), filter_(filter), view_(view), mode_(mode), dates_(dates) {}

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
  platform::Folder top;
  if (const int error = platform::OpenFolder(folder, top)) {
    Unreadable(folder, error);
  } else {
    Walk(std::make_shared<const platform::Folder>(std::move(top)));
  }
  Settle(true);
}

void SortRun::OpenDestination(const platform::Folder* into) {
  if (into != nullptr) {
    into_ = into;
    return;
  }
  int error = mode_ == Mode::Copy ? platform::MakeFolders(destination_) : 0;
  if (error == 0) error = platform::OpenFolder(destination_, own_into_);
  if (error == 0) {
    into_ = &own_into_;
  } else if (mode_ == Mode::Copy || error != ENOENT) {
    // A dry run into a destination yet to be made forecasts every file as new.
    destination_error_ = error;
  }
}

void SortRun::CheckDestination() {
  if (into_ != nullptr && destination_error_ == 0 && !platform::StillAt(*into_, destination_))
    destination_error_ = platform::kDestinationGone;
}

void SortRun::Unreadable(const std::string& folder, int error) {
  // Its files were not copied: a failure like any other.
  ++state_.FailedCount;
  Say("  illisible " + ShowablePath(folder) + "  (" + platform::ReasonText(error) + ")");
}

void SortRun::Walk(const std::shared_ptr<const platform::Folder>& folder) {
  const platform::Listing listing = platform::ListFolder(*folder);
  if (listing.error != 0) return Unreadable(folder->path(), listing.error);
  const platform::FolderId& id = listing.id;
  for (const platform::FolderId& above : walking_) {
    if (above == id) {
      Say("  ignoré (boucle) " + ShowablePath(folder->path()));
      return;
    }
  }
  // Reached again through another link: walking it twice would copy nothing new, and
  // links that each lead twice further down would double the walk at every level.
  if (!walked_.insert(id).second) {
    Say("  ignoré (déjà parcouru) " + ShowablePath(folder->path()));
    return;
  }
  walking_.push_back(id);

  const std::string prefix = WithBackslash(folder->path());
  std::size_t offered = 0;  // entries the date reader has been given to read ahead
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    const platform::Entry& entry = listing.entries[i];
    PumpIfDue();
    if (state_.StopRequested) break;
    if (dates_ != nullptr) offered = ReadAhead(*folder, listing.entries, std::max(offered, i));
    Settle(false);
    const std::string source = prefix + entry.name;
    Say("SourceFile = " + ShowablePath(source));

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
    if (kind == platform::Kind::Folder) {
      platform::Folder inner;
      if (const int error = platform::OpenFolderAt(*folder, entry.name, source, inner)) {
        Unreadable(source, error);
      } else {
        Walk(std::make_shared<const platform::Folder>(std::move(inner)));
      }
    } else if (kind == platform::Kind::Special) {
      Say("  ignoré (fichier spécial) " + ShowablePath(source));
    } else {
      HandleFile(Source{folder, entry.name, source}, known);
    }
  }
  walking_.pop_back();
}

std::size_t SortRun::ReadAhead(const platform::Folder& folder,
                               const std::vector<platform::Entry>& entries, std::size_t from) {
  for (; from < entries.size(); ++from) {
    const platform::Entry& entry = entries[from];
    if (entry.kind != platform::Kind::File || !WouldAccept(entry.name, filter_)) continue;
    if (!dates_->Prefetch(folder, entry.name)) break;
  }
  return from;
}

bool SortRun::DatedByContent(const Source& source, int& year, int& month, DateOrigin& origin) {
  if (dates_ == nullptr) return false;
  // The reader may still be at it: the window answers meanwhile.
  Await([&](uint32_t ms) { return dates_->Ready(*source.folder, source.name, ms); });
  std::string unreadable;
  const bool dated =
      CaptureMonth(*dates_, *source.folder, source.name, year, month, origin, unreadable);
  if (!unreadable.empty())
    Say("  date illisible " + ShowablePath(source.path) + "  (" + unreadable + ")");
  return dated;
}

void SortRun::HandleFile(const Source& source, const platform::FileInfo* info) {
  const std::string& name = source.name;
  if (!AcceptExtension(name, filter_, &view_)) return;

  int year = 0;
  int month = 0;
  int error = 0;
  uint16_t y = 0, m = 0, d = 0;
  DateOrigin origin = DateOrigin::Name;
  if (DatedByContent(source, year, month, origin)) {
    // the file knows when it was taken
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

  said_ = dates_ != nullptr ? OriginWord(origin) : nullptr;
  const std::string month_name = MonthName(year, month, view_.SuffixText());
  const std::string month_folder = destination_ + kSeparator + month_name;
  if (mode_ == Mode::Dry) return Plan(source, month_name, month_folder);
  // A file sorted elsewhere needs no month folder: none is made for it.
  const MonthDir* dir = OpenMonth(month_name, month_folder, error, sorted_ == nullptr);
  const std::string target = WithBackslash(month_folder) + name;
  ++state_.ProcessedCount;
  view_.ShowProcessed(state_.ProcessedCount);
  if (dir == nullptr && error == 0) {
    if (SortedElsewhere(source, month_name)) return;
    dir = OpenMonth(month_name, month_folder, error, true);
  }
  if (dir == nullptr) return Fail(target, error);

  WaitForCopyTo(target);
  platform::Presence presence = platform::Presence::Absent;
  if ((error = platform::Probe(*dir->folder, name, presence)) != 0) return Fail(target, error);
  if (presence == platform::Presence::File) return Taken(source, *dir, name, target);
  if (presence == platform::Presence::Folder) return Fail(target, platform::kFolderInTheWay);
  if (SortedElsewhere(source, month_name)) return;
  StartCopy(source, *dir, name, target);
}

bool SortRun::SortedElsewhere(const Source& source, const std::string& month_name) {
  if (sorted_ == nullptr || into_ == nullptr) return false;
  for (const std::string* month : sorted_->MonthsHolding(source.name)) {
    if (*month == month_name) continue;
    const std::string path = destination_ + kSeparator + *month;
    platform::Folder folder;
    if (platform::OpenFolderAt(*into_, *month, path, folder) != 0) continue;
    bool same = false;
    // A name the index knows only by its hash, or a file gone since the census, is no
    // match: the copy goes ahead as usual.
    if (CompareWithTaken(*source.folder, source.name, folder, source.name,
                         [&]() { return TimeStep(folder); }, same) != 0 ||
        !same)
      continue;
    AlreadyThere();
    Say("  déjà trié " + std::to_string(state_.ProcessedCount) + "  ==> " +
        ShowablePath(WithBackslash(path) + source.name));
    return true;
  }
  return false;
}

// A copy to the same name still under way decides as a finished one would have; so
// does one to a name that differs only in letter case, which FAT and exFAT take for the
// same name: the first file met wins there, as it would one copy at a time.
void SortRun::WaitForCopyTo(const std::string& target) {
  if (const auto copying = copying_.find(FoldCase(target)); copying != copying_.end()) {
    const std::shared_ptr<CopyJob> earlier = copying->second;
    Await([&](uint32_t ms) { return workers_->WaitFor(*earlier, ms); });
  }
}

void SortRun::StartCopy(const Source& source, const MonthDir& dir, const std::string& name,
                        const std::string& target) {
  auto job = std::make_shared<CopyJob>();
  job->source_folder = source.folder;
  job->source_name = source.name;
  job->folder = dir.folder;
  job->name = name;
  job->target = target;
  job->processed = state_.ProcessedCount;
  if (!workers_) {
    workers_ = std::make_unique<CopyWorkers>(CopyThreads(), kCopiesInFlight,
                                             &state_.StopRequested);
  }
  Await([&](uint32_t ms) { return workers_->WaitForRoom(ms); });
  workers_->Submit(job);
  const std::string key = FoldCase(target);
  made_.insert(std::hash<std::string>()(key));
  copying_[key] = job;
  pending_.push_back({std::string(), std::move(job), said_});
}

int SortRun::SameAsTaken(const Source& source, const platform::Folder& folder,
                         const std::string& name, const std::string& target, bool& same) {
  if (made_.count(std::hash<std::string>()(FoldCase(target))) != 0)
    return platform::SameBytes(*source.folder, source.name, folder, name, same);
  return CompareWithTaken(*source.folder, source.name, folder, name,
                          [&]() { return TimeStep(folder); }, same);
}

int64_t SortRun::TimeStep(const platform::Folder& folder) {
  // A dry run writes nothing, not even a probe: only equal times spare it the bytes.
  if (mode_ == Mode::Dry) return 1;
  if (!time_step_) {
    // Asked once, of the file system itself: FAT keeps 2 s, most others whole times.
    int64_t stored = kEveryDigitNs;
    time_step_ = platform::StoreTime(folder, kEveryDigitNs, stored) == 0 ? TimeStepOf(stored) : 1;
  }
  return *time_step_;
}

void SortRun::Taken(const Source& source, const MonthDir& dir, const std::string& name,
                    const std::string& target) {
  bool same = false;
  if (const int error = SameAsTaken(source, *dir.folder, name, target, same))
    return Fail(target, error);
  if (same) return AlreadyThere();  // copied by an earlier run: nothing to say
  if (SortedElsewhere(source, dir.name)) return;
  if (!keep_both_) return Conflict(state_.ProcessedCount, target);
  for (int number = 2;; ++number) {
    const std::string numbered = NumberedName(name, number);
    const std::string numbered_target = dir.prefix + numbered;
    WaitForCopyTo(numbered_target);
    platform::Presence presence = platform::Presence::Absent;
    if (const int error = platform::Probe(*dir.folder, numbered, presence))
      return Fail(numbered_target, error);
    if (presence == platform::Presence::Absent)
      return StartCopy(source, dir, numbered, numbered_target);
    if (presence == platform::Presence::File) {
      if (const int error = SameAsTaken(source, *dir.folder, numbered, numbered_target, same))
        return Fail(numbered_target, error);
      if (same) return AlreadyThere();
    }
  }
}

void SortRun::Conflict(int32_t processed, const std::string& target) {
  ++state_.ConflictCount;
  Say(ConflictLine(mode_ == Mode::Dry ? "  conflit prévu " : "  conflit ", processed, target));
}

void SortRun::Say(std::string line) {
  if (pending_.empty()) {
    view_.AddProgressLine(line);
  } else {
    pending_.push_back({std::move(line), nullptr, nullptr});
  }
}

void SortRun::Settle(bool all) {
  while (!pending_.empty()) {
    if (const std::shared_ptr<CopyJob> job = pending_.front().job) {
      if (!workers_->IsDone(*job)) {
        if (!all) return;
        // The pumps while waiting settle what is ready, this job included: look again.
        Await([&](uint32_t ms) { return workers_->WaitFor(*job, ms); });
        continue;
      }
      Report(*job, pending_.front().origin);
      if (const auto copying = copying_.find(FoldCase(job->target));
          copying != copying_.end() && copying->second == job)
        copying_.erase(copying);
    } else {
      view_.AddProgressLine(pending_.front().line);
    }
    pending_.pop_front();
  }
}

void SortRun::Report(const CopyJob& job, const char* origin) {
  switch (job.result) {
    case platform::CopyResult::Copied:
      ++state_.CopiedCount;
      state_.BytesCopied += job.bytes;
      view_.ShowCopied(state_.CopiedCount);
      view_.ShowBytesCopied(state_.BytesCopied);
      view_.AddProgressLine("  copie " + std::to_string(job.processed) + "  ==> " +
                            ShowablePath(job.target) + OriginNote(origin));
      return;
    case platform::CopyResult::TargetExists: {
      // The name was taken since the look before the copy, by another program: left
      // alone, and said when it is another file, which only its bytes can tell.
      bool same = false;
      const int error =
          platform::SameBytes(*job.source_folder, job.source_name, *job.folder, job.name, same);
      if (error != 0) {
        ++state_.FailedCount;
        view_.AddProgressLine(FailureLine("  échec ", job.processed, job.target, error));
      } else if (same) {
        AlreadyThere();
      } else {
        ++state_.ConflictCount;
        view_.AddProgressLine(ConflictLine("  conflit ", job.processed, job.target));
      }
      return;
    }
    case platform::CopyResult::Failed:
      ++state_.FailedCount;
      view_.AddProgressLine(FailureLine("  échec ", job.processed, job.target, job.error));
      return;
    case platform::CopyResult::Cancelled:  // the user asked for it: not a failure
      view_.AddProgressLine("  interrompue " + std::to_string(job.processed) + "  ==> " +
                            ShowablePath(job.target));
      return;
  }
}

const SortRun::MonthDir* SortRun::OpenMonth(const std::string& name, const std::string& path,
                                            int& error, bool make) {
  // Checked before the month folders already open: they are on the card that went away.
  if ((error = destination_error_) != 0) return nullptr;
  if (const auto found = months_.find(name); found != months_.end()) return &found->second;
  if (into_ == nullptr) return nullptr;  // a dry run into a destination yet to be made
  CheckDestination();
  if ((error = destination_error_) != 0) return nullptr;
  platform::Folder folder;
  if (mode_ == Mode::Dry || !make) {
    error = platform::OpenFolderAt(*into_, name, path, folder);
    if (error == ENOENT) error = 0;  // the run would make it
    if (!folder.valid()) return nullptr;
    if (mode_ == Mode::Copy) platform::ClearStaleTemps(folder);
  } else {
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

void SortRun::Plan(const Source& source, const std::string& month_name,
                   const std::string& month_folder) {
  const std::string prefix = WithBackslash(month_folder);
  const std::string& name = source.name;
  ++state_.ProcessedCount;
  view_.ShowProcessed(state_.ProcessedCount);
  int error = 0;
  const MonthDir* dir = OpenMonth(month_name, month_folder, error, false);
  if (error != 0) return Fail(prefix + name, error);
  // Where the destination takes names that differ in letter case for one, so does the
  // forecast.
  if (!planned_ignore_case_) planned_ignore_case_ = platform::NamesIgnoreCase(month_folder);
  for (int number = 1;; ++number) {
    const std::string taken_name = number == 1 ? name : NumberedName(name, number);
    const std::string target = prefix + taken_name;
    const std::string key = *planned_ignore_case_ ? FoldCase(target) : target;
    bool same = false;
    // A file that this run would already have copied there, or one that is there.
    if (const auto planned = planned_.find(key); planned != planned_.end()) {
      const PlannedFile& earlier = planned->second;
      if ((error = platform::SameBytes(*source.folder, name, *earlier.folder, earlier.name, same)) != 0)
        return Fail(target, error);
    } else {
      platform::Presence presence = platform::Presence::Absent;
      if (dir != nullptr && (error = platform::Probe(*dir->folder, taken_name, presence)) != 0)
        return Fail(target, error);
      if (presence == platform::Presence::Folder) {
        if (number == 1 || !keep_both_) return Fail(target, platform::kFolderInTheWay);
        continue;
      }
      if (presence == platform::Presence::Absent) {
        if (number == 1 && SortedElsewhere(source, month_name)) return;
        planned_.emplace(key, PlannedFile{source.folder, name});
        ++state_.CopiedCount;
        view_.ShowCopied(state_.CopiedCount);
        Say("  copierait " + std::to_string(state_.ProcessedCount) + "  ==> " +
            ShowablePath(target) + OriginNote(said_));
        return;
      }
      if ((error = SameAsTaken(source, *dir->folder, taken_name, target, same)) != 0)
        return Fail(target, error);
    }
    if (same) return AlreadyThere();
    if (number == 1 && SortedElsewhere(source, month_name)) return;
    if (!keep_both_) return Conflict(state_.ProcessedCount, target);
  }
}

void SortRun::Fail(const std::string& target, int error) {
  ++state_.FailedCount;
  Say(FailureLine(mode_ == Mode::Dry ? "  échec prévu " : "  échec ", state_.ProcessedCount,
                  target, error));
}
