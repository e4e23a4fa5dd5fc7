#include "SortWalk.h"

#include <cerrno>
#include <cstdio>

#include "DateRule.h"
#include "Util.h"

namespace {

// Each cached month folder holds a descriptor; a run spanning decades of photos with
// many suffixes must not run out of them.
constexpr std::size_t kMaxOpenMonths = 256;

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

void SortRun::PumpIfDue() {
  if (static_cast<uint32_t>(platform::Ticks() - state_.LastPumpTick) > 200) {
    view_.PumpEvents();
    state_.LastPumpTick = platform::Ticks();
  }
}

void SortRun::SortFolder(const std::string& folder, const std::string& destination) {
  const platform::Listing listing = platform::ListFolder(folder);
  if (listing.error != 0) {
    view_.AddProgressLine("  illisible " + ShowablePath(folder) + "  (" +
                          platform::ReasonText(listing.error) + ")");
    return;
  }
  for (const FolderId& id : walking_) {
    if (id.device == listing.device && id.inode == listing.inode) {
      view_.AddProgressLine("  ignoré (boucle) " + ShowablePath(folder));
      return;
    }
  }
  walking_.push_back({listing.device, listing.inode});

  const std::string prefix = WithBackslash(folder);
  for (const platform::Entry& entry : listing.entries) {
    PumpIfDue();
    if (state_.StopRequested) break;
    const std::string source = prefix + entry.name;
    view_.AddProgressLine("SourceFile = " + ShowablePath(source));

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
      SortFolder(source, destination);
    } else if (kind == platform::Kind::Special) {
      view_.AddProgressLine("  ignoré (fichier spécial) " + ShowablePath(source));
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

  platform::Presence presence = platform::Presence::Absent;
  if ((error = platform::Probe(dir->folder, name, presence)) != 0) return Fail(target, error);
  if (presence == platform::Presence::File) return;
  if (presence == platform::Presence::Folder) return Fail(target, platform::kFolderInTheWay);

  switch (platform::CopyNew(source, dir->folder, name, error)) {
    case platform::CopyResult::Copied:
      ++state_.CopiedCount;
      view_.ShowCopied(state_.CopiedCount);
      view_.AddProgressLine("  copie " + std::to_string(state_.ProcessedCount) + "  ==> " +
                            ShowablePath(target));
      return;
    case platform::CopyResult::TargetExists:  // appeared since the probe: left alone
      return;
    case platform::CopyResult::Failed:
      return Fail(target, error);
  }
}

const SortRun::MonthDir* SortRun::OpenMonth(const std::string& month_folder, int& error) {
  if (const auto found = months_.find(month_folder); found != months_.end())
    return &found->second;
  MonthDir dir;
  if ((error = platform::MakeAndOpenFolder(month_folder, dir.folder)) != 0) return nullptr;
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
  platform::Presence presence = platform::Presence::Absent;
  if (planned_.count(target) != 0) return;
  if ((error = platform::ProbePath(target, presence)) != 0) return Fail(target, error);
  if (presence == platform::Presence::File) return;
  if (presence == platform::Presence::Folder) return Fail(target, platform::kFolderInTheWay);
  planned_.insert(target);
  ++state_.CopiedCount;
  view_.ShowCopied(state_.CopiedCount);
  view_.AddProgressLine("  copierait " + std::to_string(state_.ProcessedCount) + "  ==> " +
                        ShowablePath(target));
}

void SortRun::Fail(const std::string& target, int error) {
  ++state_.FailedCount;
  view_.AddProgressLine((mode_ == Mode::Dry ? "  échec prévu " : "  échec ") + std::to_string(state_.ProcessedCount) + "  ==> " +
                        ShowablePath(target) + "  (" + platform::ReasonText(error) + ")");
}
