// SPDX-License-Identifier: GPL-3.0-or-later
// How a run tells a file found under a target name: the same file (this run's copy
// judged by its bytes, an earlier run's by size and time first) or another, the same
// photo sorted into another month; and the lines said of a file not copied.
#include <algorithm>
#include <cerrno>
#include <utility>

#include "SortWalk.h"
#include "TakenName.h"
#include "Util.h"

bool SortRun::SortedElsewhere(const FileMet& file, std::string& target) {
  if (sorted_ == nullptr || into_ == nullptr) return false;
  for (const std::string* month : sorted_->MonthsHolding(file.name)) {
    if (*month == file.month_name) continue;
    const std::string path = MonthFolder(destination_, *month);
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
    const std::string there = WithBackslash(path) + file.name;
    const int error = verify_ ? SameContent(*file.folder, file.name, folder, file.name, there, same)
                              : CompareWithTaken(*file.folder, file.name, folder, file.name,
                                                 [&]() { return TimeStep(folder); }, same);
    if (error != 0 || !same) continue;
    target = there;
    return true;
  }
  return false;
}
int SortRun::SameAsTaken(const FileMet& file, const std::string& name, const std::string& target,
                         bool& same) {
  const platform::Folder& folder = *file.month;
  if (MadeHere(target)) return platform::SameBytes(*file.folder, file.name, folder, name, same);
  // Name, size, time and first bytes are not proof enough for a user about to erase the
  // card: two bodies shooting one scene can agree on all four.
  if (verify_) return SameContent(*file.folder, file.name, folder, name, target, same);
  return CompareWithTaken(*file.folder, file.name, folder, name,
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
  if (checksums_ == nullptr || mode_ == Mode::Dry || target.size() <= destination_.size())
    return;
  // A line feed in a name would cut the line in two, and the escaped form that newer
  // checkers read makes Debian 12's xxhsum fail the whole list: such a copy is left out
  // and named. A backslash or a carriage return that checker reads as it stands.
  if (target.find('\n') != std::string::npos) return checksums_left_out_.push_back(target);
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
void SortRun::Conflict(int32_t processed, const std::string& target, bool now) {
  ++state_.ConflictCount;
  const RunEvent::Kind kind =
      mode_ == Mode::Dry ? RunEvent::Kind::WouldConflict : RunEvent::Kind::Conflict;
  Tell(RunEvent::OfFile(kind, processed, target), now);
}
void SortRun::Failed(int32_t processed, const std::string& target, int error, bool now) {
  // Once the destination is full, the copies already under way that fail for it join
  // the files left, told in one line at the end rather than one line each.
  if (mode_ == Mode::Copy && MeansFull(error) && std::exchange(full_, true)) {
    ++state_.LeftCount;
    return;
  }
  ++state_.FailedCount;
  const RunEvent::Kind kind =
      mode_ == Mode::Dry ? RunEvent::Kind::WouldFail : RunEvent::Kind::Failed;
  Tell(RunEvent::OfFile(kind, processed, target, error), now);
}
void SortRun::Fail(const std::string& target, int error) {
  Failed(state_.ProcessedCount, target, error, false);
}
bool SortRun::MeansFull(int error) {
#ifdef EDQUOT
  if (error == EDQUOT) return true;
#endif
  return error == ENOSPC || error == platform::kQuotaExceeded;
}
void SortRun::SayLeftOut() {
  for (const std::string& target : checksums_left_out_)
    view_.Tell(RunEvent::About(RunEvent::Kind::ChecksumLeftOut, target));
  checksums_left_out_.clear();
  // The file that filled the disk has its own failure; this says what came after it.
  if (full_ && state_.LeftCount > 0)
    view_.Tell(RunEvent::OfFile(RunEvent::Kind::DestinationFull, state_.LeftCount, {}));
}
void SortRun::Foresee(const FileMet& file) {
  platform::FileInfo info;
  if (platform::StatAt(*file.folder, file.name, info) == 0) state_.BytesForeseen += info.size;
}
