#include "SortWalk.h"

#include <cerrno>
#include <cstdio>

#include "DateRule.h"
#include "Util.h"

namespace {

// Each cached month folder holds a descriptor; a run spanning decades of photos with
// many suffixes must not run out of them.
constexpr std::size_t kMaxOpenMonths = 256;

// Copies under way or waiting: enough to keep the workers busy, few enough that a stop
// waits only for a moment.
constexpr std::size_t kCopiesInFlight = 16;

std::string FailureLine(const char* head, int32_t processed, const std::string& target,
                        int error) {
  return head + std::to_string(processed) + "  ==> " + ShowablePath(target) + "  (" +
         platform::ReasonText(error) + ")";
}

int CopyThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores < 2 ? 2 : cores > 4 ? 4 : static_cast<int>(cores);
}

constexpr uint32_t kPumpInterval = 200;

// Lower case for ASCII and the Latin-1 letters (UTF-8 "À" to "Þ"): what FAT and exFAT
// take for the same name in the names of photos and videos. Other bytes stay.
std::string FoldCase(std::string text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char& c = text[i];
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    } else if (c == '\xC3' && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next <= 0x9E && next != 0x97) text[i + 1] = static_cast<char>(next + 0x20);
      ++i;
    }
  }
  return text;
}

}  // namespace

void RunState::Reset(uint32_t start_tick) {
  ProcessedCount = 0;
  CopiedCount = 0;
  FailedCount = 0;
  StopRequested = false;
  RunStartTick = start_tick;
}

std::string MonthFolder(const std::string& destination, int year, int month,
                        const std::string& suffix) {
  char date[32];
  std::snprintf(date, sizeof date, "/%.4d-%.2d-01 ", year, month);
  return destination + date + suffix;
}

SortRun::SortRun(RunState& state, FilterState& filter, SortView& view, Mode mode)
    : state_(state), filter_(filter), view_(view), mode_(mode) {}

SortRun::~SortRun() = default;

void SortRun::PumpIfDue() {
  if (static_cast<uint32_t>(platform::Ticks() - state_.LastPumpTick) > kPumpInterval) {
    Settle(false);
    view_.PumpEvents();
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

void SortRun::SortFolder(const std::string& folder, const std::string& destination) {
  Walk(folder, destination);
  Settle(true);
}

void SortRun::Walk(const std::string& folder, const std::string& destination) {
  const platform::Listing listing = platform::ListFolder(folder);
  if (listing.error != 0) {
    // Its files were not copied: a failure like any other.
    ++state_.FailedCount;
    Say("  illisible " + ShowablePath(folder) + "  (" +
                          platform::ReasonText(listing.error) + ")");
    return;
  }
  const platform::FolderId id{listing.device, listing.inode};
  for (const platform::FolderId& above : walking_) {
    if (above == id) {
      Say("  ignoré (boucle) " + ShowablePath(folder));
      return;
    }
  }
  // Reached again through another link: walking it twice would copy nothing new, and
  // links that each lead twice further down would double the walk at every level.
  if (!walked_.insert(id).second) {
    Say("  ignoré (déjà parcouru) " + ShowablePath(folder));
    return;
  }
  walking_.push_back(id);

  const std::string prefix = WithBackslash(folder);
  for (const platform::Entry& entry : listing.entries) {
    PumpIfDue();
    if (state_.StopRequested) break;
    Settle(false);
    const std::string source = prefix + entry.name;
    Say("SourceFile = " + ShowablePath(source));

    platform::Kind kind = entry.kind;
    platform::FileInfo info;
    const platform::FileInfo* known = nullptr;
    if (kind == platform::Kind::Link || kind == platform::Kind::Unknown) {
      // A dangling link stays a file: its copy fails and says why.
      if (platform::StatFollow(source, info) == 0) {
        kind = info.kind;
        known = &info;
      } else {
        kind = platform::Kind::File;
      }
    }
    if (kind == platform::Kind::Folder) {
      Walk(source, destination);
    } else if (kind == platform::Kind::Special) {
      Say("  ignoré (fichier spécial) " + ShowablePath(source));
    } else {
      HandleFile(source, entry.name, known, destination);
    }
  }
  walking_.pop_back();
}

void SortRun::HandleFile(const std::string& source, const std::string& name,
                         const platform::FileInfo* info, const std::string& destination) {
  if (!AcceptExtension(name, filter_, &view_)) return;

  int year = 0;
  int month = 0;
  int error = 0;
  uint16_t y = 0, m = 0, d = 0;
  if (DateFromName(name, y, m, d)) {
    year = y;
    month = m;
  } else {
    // Only a name without a usable date costs a look at the file's time.
    platform::FileInfo own;
    if (info == nullptr) {
      error = platform::StatFollow(source, own);
      info = &own;
    }
    if (error == 0 && !platform::LocalYearMonth(info->mtime, year, month)) error = EOVERFLOW;
    if (error != 0) {
      ++state_.ProcessedCount;
      view_.ShowProcessed(state_.ProcessedCount);
      Fail(source, error);
      return;
    }
  }

  const std::string month_folder = MonthFolder(destination, year, month, view_.SuffixText());
  if (mode_ == Mode::Dry) return Plan(month_folder, name);
  const MonthDir* dir = OpenMonth(month_folder, error);
  const std::string target = (dir != nullptr ? dir->prefix : WithBackslash(month_folder)) + name;
  ++state_.ProcessedCount;
  view_.ShowProcessed(state_.ProcessedCount);
  if (dir == nullptr) return Fail(target, error);

  // A copy to the same name still under way decides as a finished one would have; so
  // does one to a name that differs only in letter case, which FAT and exFAT take for
  // the same name: the first file met wins there, as it would one copy at a time.
  std::string key = FoldCase(target);
  if (const auto copying = copying_.find(key); copying != copying_.end()) {
    const std::shared_ptr<CopyJob> earlier = copying->second;
    Await([&](uint32_t ms) { return workers_->WaitFor(*earlier, ms); });
  }
  platform::Presence presence = platform::Presence::Absent;
  if ((error = platform::Probe(*dir->folder, name, presence)) != 0) return Fail(target, error);
  if (presence == platform::Presence::File) return;
  if (presence == platform::Presence::Folder) return Fail(target, platform::kFolderInTheWay);

  auto job = std::make_shared<CopyJob>();
  job->source = source;
  job->folder = dir->folder;
  job->name = name;
  job->target = target;
  job->processed = state_.ProcessedCount;
  if (!workers_) {
    workers_ = std::make_unique<CopyWorkers>(CopyThreads(), kCopiesInFlight,
                                             &state_.StopRequested);
  }
  Await([&](uint32_t ms) { return workers_->WaitForRoom(ms); });
  workers_->Submit(job);
  copying_[std::move(key)] = job;
  pending_.push_back({std::string(), std::move(job)});
}

void SortRun::Say(std::string line) {
  if (pending_.empty()) {
    view_.AddProgressLine(line);
  } else {
    pending_.push_back({std::move(line), nullptr});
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
      Report(*job);
      if (const auto copying = copying_.find(FoldCase(job->target));
          copying != copying_.end() && copying->second == job)
        copying_.erase(copying);
    } else {
      view_.AddProgressLine(pending_.front().line);
    }
    pending_.pop_front();
  }
}

void SortRun::Report(const CopyJob& job) {
  switch (job.result) {
    case platform::CopyResult::Copied:
      ++state_.CopiedCount;
      view_.ShowCopied(state_.CopiedCount);
      view_.AddProgressLine("  copie " + std::to_string(job.processed) + "  ==> " +
                            ShowablePath(job.target));
      return;
    case platform::CopyResult::TargetExists:  // appeared since the probe: left alone
      return;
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

const SortRun::MonthDir* SortRun::OpenMonth(const std::string& month_folder, int& error) {
  if (const auto found = months_.find(month_folder); found != months_.end())
    return &found->second;
  MonthDir dir;
  platform::Folder folder;
  if ((error = platform::MakeAndOpenFolder(month_folder, folder)) != 0) return nullptr;
  platform::ClearStaleTemps(folder);
  dir.folder = std::make_shared<const platform::Folder>(std::move(folder));
  dir.prefix = WithBackslash(month_folder);
  if (months_.size() >= kMaxOpenMonths) months_.clear();
  return &months_.emplace(month_folder, std::move(dir)).first->second;
}

void SortRun::Plan(const std::string& month_folder, const std::string& name) {
  const std::string target = WithBackslash(month_folder) + name;
  ++state_.ProcessedCount;
  view_.ShowProcessed(state_.ProcessedCount);
  // The month folder is there, or the run would make it.
  platform::FileInfo info;
  int error = platform::StatFollow(month_folder, info);
  if (error == ENOENT) error = 0;
  else if (error == 0 && info.kind != platform::Kind::Folder) error = ENOTDIR;
  if (error != 0) return Fail(target, error);
  // Where the destination takes names that differ in letter case for one, so does the
  // forecast.
  if (!planned_ignore_case_) planned_ignore_case_ = platform::NamesIgnoreCase(month_folder);
  std::string key = *planned_ignore_case_ ? FoldCase(target) : target;
  platform::Presence presence = platform::Presence::Absent;
  if (planned_.count(key) != 0) return;
  if ((error = platform::ProbePath(target, presence)) != 0) return Fail(target, error);
  if (presence == platform::Presence::File) return;
  if (presence == platform::Presence::Folder) return Fail(target, platform::kFolderInTheWay);
  planned_.insert(std::move(key));
  ++state_.CopiedCount;
  view_.ShowCopied(state_.CopiedCount);
  Say("  copierait " + std::to_string(state_.ProcessedCount) + "  ==> " + ShowablePath(target));
}

void SortRun::Fail(const std::string& target, int error) {
  ++state_.FailedCount;
  Say(FailureLine(mode_ == Mode::Dry ? "  échec prévu " : "  échec ", state_.ProcessedCount,
                  target, error));
}
