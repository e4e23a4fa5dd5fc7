// SPDX-License-Identifier: GPL-3.0-or-later
// What a run does with a target name: the same file there already (this run's copy
// judged by its bytes, an earlier run's by size and time first), a different one (a
// conflict, or the next free number), the same photo sorted into another month, and
// the forecast of a dry run.
#include <algorithm>
#include <cerrno>

#include "SortLines.h"
#include "SortWalk.h"
#include "TakenName.h"
#include "Util.h"

bool SortRun::SortedElsewhere(const Source& source, const std::string& month_name) {
  if (sorted_ == nullptr || into_ == nullptr) return false;
  for (const std::string* month : sorted_->MonthsHolding(source.name)) {
    if (*month == month_name) continue;
    const std::string path = destination_ + kSeparator + *month;
    auto open = elsewhere_.find(*month);
    if (open == elsewhere_.end()) {
      platform::Folder folder;
      if (platform::OpenFolderAt(*into_, *month, path, folder) != 0) continue;
      if (elsewhere_.size() >= kMaxOpenMonths) elsewhere_.clear();
      open = elsewhere_.emplace(*month, std::move(folder)).first;
    }
    const platform::Folder& folder = open->second;
    bool same = false;
    // A name the index knows only by its hash, or a file gone since the census, is no
    // match: the copy goes ahead as usual.
    const std::string target = WithBackslash(path) + source.name;
    const int error = verify_ ? SameContent(*source.folder, source.name, folder, source.name,
                                            target, same)
                              : CompareWithTaken(*source.folder, source.name, folder, source.name,
                                                 [&]() { return TimeStep(folder); }, same);
    if (error != 0 || !same) continue;
    ++state_.AlreadyThereCount;
    Say("  déjà trié " + std::to_string(state_.ProcessedCount) + "  ==> " + ShowablePath(target));
    return true;
  }
  return false;
}
int SortRun::SameAsTaken(const Source& source, const platform::Folder& folder,
                         const std::string& name, const std::string& target, bool& same) {
  if (made_.count(std::hash<std::string>()(platform::CaseBlindKey(target))) != 0)
    return platform::SameBytes(*source.folder, source.name, folder, name, same);
  // Name, size, time and first bytes are not proof enough for a user about to erase the
  // card: two bodies shooting one scene can agree on all four.
  if (verify_) return SameContent(*source.folder, source.name, folder, name, target, same);
  return CompareWithTaken(*source.folder, source.name, folder, name,
                          [&]() { return TimeStep(folder); }, same);
}
int SortRun::SameContent(const platform::Folder& source_folder, const std::string& source,
                         const platform::Folder& folder, const std::string& name,
                         const std::string& target, bool& same) {
  if (!verify_) return platform::SameBytes(source_folder, source, folder, name, same);
  uint64_t hash = 0;
  const int error = platform::SameBytesHashed(source_folder, source, folder, name, same, hash);
  if (error == 0 && same) NoteChecksum(target, hash);
  return error;
}
void SortRun::NoteChecksum(const std::string& target, uint64_t hash) {
  // A line end in a name would cut the line in two; such a file goes without one.
  if (checksums_ == nullptr || mode_ == Mode::Dry || target.size() <= destination_.size() ||
      target.find_first_of("\r\n") != std::string::npos)
    return;
  // Forward slashes, which xxhsum reads on every system, from under the destination.
  std::string path = target.substr(destination_.size() + 1);
  if (kSeparator != '/') std::replace(path.begin(), path.end(), kSeparator, '/');
  checksums_->push_back("XXH3 (" + path + ") = " + platform::HashText(hash));
}
int64_t SortRun::TimeStep(const platform::Folder& folder) {
  if (!time_step_) {
    // Asked once, of the file system itself, by a dry run too (its probe is an unnamed
    // file, or one removed at once): FAT keeps 2 s, most others whole times. A forecast
    // that took another step would judge other files already there than the run.
    int64_t stored = kEveryDigitNs;
    time_step_ = platform::StoreTime(folder, kEveryDigitNs, stored) == 0 ? TimeStepOf(stored) : 1;
  }
  return *time_step_;
}
void SortRun::Taken(const Source& source, const MonthDir& dir, const std::string& name,
                    const std::string& target,
                    const std::shared_ptr<platform::ReadOnlyFile>& taken) {
  if (taken && SampleLater(source, dir, name, target, taken)) return;
  bool same = false;
  if (const int error = SameAsTaken(source, *dir.folder, name, target, same))
    return Fail(target, error);
  if (same) return AlreadyThere(state_.ProcessedCount, target);  // copied by an earlier run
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
      if (same) return AlreadyThere(state_.ProcessedCount, numbered_target);
    }
  }
}
void SortRun::Conflict(int32_t processed, const std::string& target) {
  ++state_.ConflictCount;
  Say(ConflictLine(mode_ == Mode::Dry ? "  conflit prévu " : "  conflit ", processed, target));
}
int SortRun::Refused(const std::string& name) {
  // A destination yet to be made is asked nothing: the run would make it where the
  // user said, and the names are asked then.
  if (into_ == nullptr) return 0;
  const auto known = refused_.find(name);
  if (known != refused_.end()) return known->second;
  const int error = platform::TryName(*into_, name);
  if (refused_.size() >= kMaxOpenMonths) refused_.clear();
  refused_.emplace(name, error);
  return error;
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
    const std::string key = *planned_ignore_case_ ? platform::CaseBlindKey(target) : target;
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
        // A month folder yet to be made, then the copy's name, fail in the run when the
        // file system cannot store them.
        if (dir == nullptr && (error = Refused(month_name)) != 0) return Fail(prefix + name, error);
        if ((error = Refused(taken_name)) != 0) return Fail(target, error);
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
    if (same) return AlreadyThere(state_.ProcessedCount, target);
    if (number == 1 && SortedElsewhere(source, month_name)) return;
    if (!keep_both_) return Conflict(state_.ProcessedCount, target);
  }
}
