// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameJudge.h"

#include <algorithm>
#include <functional>

#include "TakenName.h"
#include "Util.h"

Look NameJudge::Judge(const TakenFile& taken, Found found, const ReadSample* read) {
  bool same = false;
  int error = 0;
  if (found == Found::Meanwhile) {
    error = SameContent(taken, same);
  } else if (found == Found::AtDecision && read == nullptr && MadeHere(taken.target)) {
    // Two cards of one camera give different photos one name, one size and nearly one
    // time: what this run put there is told by its bytes. (A sample is read only of a
    // name this run had not copied to.)
    error = platform::SameBytes(taken.source_folder, taken.source, taken.folder, taken.name, same);
  } else if (verify_) {
    // Name, size, time and first bytes are not proof enough for a user about to erase
    // the card: two bodies shooting one scene can agree on all four.
    error = SameContent(taken, same);
  } else {
    const auto step = [&]() { return TimeStep(taken.folder); };
    if (read == nullptr) {
      error = CompareWithTaken(taken.source_folder, taken.source, taken.folder, taken.name, step,
                               same);
    } else if ((error = read->error) == 0 && !SampleDecides(read->sample, step, same)) {
      error = platform::SameBytes(taken.source_folder, taken.source, taken.folder, taken.name, same);
    }
  }
  return Compared(error, same);
}

int NameJudge::SameContent(const TakenFile& taken, bool& same) {
  if (!verify_)
    return platform::SameBytes(taken.source_folder, taken.source, taken.folder, taken.name, same);
  uint64_t hash = 0;
  const int error = platform::SameBytesHashed(taken.source_folder, taken.source, taken.folder,
                                              taken.name, same, hash);
  if (error == 0 && same) NoteChecksum(taken.target, hash);
  return error;
}

void NameJudge::Made(const std::string& target) {
  made_.insert(std::hash<std::string>()(platform::CaseBlindKey(target)));
}

bool NameJudge::MadeHere(const std::string& target) const {
  return made_.count(std::hash<std::string>()(platform::CaseBlindKey(target))) != 0;
}

void NameJudge::NoteChecksum(const std::string& target, uint64_t hash) {
  if (checksums_ == nullptr || dry_ || target.size() <= destination_.size()) return;
  // A line feed in a name would cut the line in two, and the escaped form that newer
  // checkers read makes Debian 12's xxhsum fail the whole list: such a copy is left out
  // and named. A backslash or a carriage return that checker reads as it stands.
  if (target.find('\n') != std::string::npos) return left_out_.push_back(target);
  // Forward slashes, which xxhsum reads on every system, from under the destination.
  std::string path = target.substr(destination_.size() + 1);
  if (kSeparator != '/') std::replace(path.begin(), path.end(), kSeparator, '/');
  checksums_->push_back("XXH3 (" + path + ") = " + platform::HashText(hash));
}

int64_t NameJudge::TimeStep(const platform::Folder& folder) {
  if (!time_step_) {
    // Asked once, of the file system itself, by a dry run too (its probe is an unnamed
    // file, or one removed at once): FAT keeps 2 s, most others whole times. A forecast
    // that took another step would judge other files already there than the run.
    int64_t stored = kEveryDigitNs;
    time_step_ = platform::StoreTime(folder, kEveryDigitNs, stored) == 0 ? TimeStepOf(stored) : 1;
  }
  return *time_step_;
}
