// SPDX-License-Identifier: GPL-3.0-or-later
#include "DestinationViews.h"

#include <cerrno>

#include "MonthFolders.h"
#include "RunState.h"
#include "Util.h"

namespace {

// Whether a month folder other than the file's holds this very file, as `target`.
bool SortedIn(const RunDestinationParts& parts, const FileMet& file, std::string& target) {
  if (parts.sorted == nullptr || parts.folders.into() == nullptr) return false;
  for (const std::string* month : parts.sorted->MonthsHolding(file.name)) {
    if (*month == file.month_name) continue;
    const std::string path = MonthFolder(parts.folders.destination(), *month);
    const platform::Folder* folder = parts.folders.Other(*month, path);
    if (folder == nullptr) continue;
    // A name the index knows only by its hash, or a file gone since the census, is no
    // match: the copy goes ahead as usual.
    const std::string there = WithBackslash(path) + file.name;
    const Look look =
        parts.judge.Judge({*file.folder, file.name, *folder, file.name, there}, Found::Elsewhere);
    if (look.held != Held::SameFile) continue;
    target = there;
    return true;
  }
  return false;
}

// Whether a file holds `name` in the file's open month folder, and which. With `taken`,
// a file there is opened into it, and `later` may hand it to the copy threads.
template <class Later>
Look LookInMonth(NameJudge& judge, const FileMet& file, const std::string& name,
                 const std::string& target, const std::shared_ptr<platform::ReadOnlyFile>& taken,
                 Later&& later) {
  platform::Presence presence = platform::Presence::Absent;
  if (const int error = taken ? platform::ProbeOpen(*file.month, name, presence, *taken)
                              : platform::Probe(*file.month, name, presence))
    return {Held::Failed, error};
  if (presence == platform::Presence::Folder) return {Held::Folder, 0};
  if (presence == platform::Presence::Absent) return {};
  if (taken && later()) return {Held::Later, 0};
  return judge.Judge({*file.folder, file.name, *file.month, name, target}, Found::AtDecision);
}

}  // namespace

Decision Decide(FileMet& file, DestinationView& destination, bool keep_both, int first) {
  if (const int error = destination.OpenMonth(file)) {
    Decision failed = NamedTry(file.name, file.prefix, 1);
    failed.error = error;
    return failed;
  }
  Decision decision = NextName(
      file.name, file.prefix, first, keep_both,
      [&](const std::string& name, const std::string& target, int number) {
        return destination.At(file, name, target, number);
      },
      [&](std::string& target) { return destination.SortedElsewhere(file, target); });
  if (decision.verdict != Verdict::Copy) return decision;
  std::string failed_at;
  if (const int error = destination.Claim(file, NameNumber(file.name, decision.number),
                                         decision.target, failed_at)) {
    decision.verdict = Verdict::Failure;
    if (!failed_at.empty()) decision.target = std::move(failed_at);
    decision.error = error;
  }
  return decision;
}

int RunDestination::OpenMonth(FileMet& file) {
  // A file sorted elsewhere needs no month folder: none is made before that is known.
  return Find(file, parts_.sorted == nullptr);
}

Look RunDestination::At(const FileMet& file, const std::string& name, const std::string& target,
                        int number) {
  if (!file.month) return {};  // a month folder yet to be made holds nothing
  copies_.WaitForCopyTo(target);
  // Where the look at a taken name goes to the copy threads, the file is opened for it at
  // once instead of looked at first.
  auto taken =
      number == 1 && sample_later_ ? std::make_shared<platform::ReadOnlyFile>() : nullptr;
  return LookInMonth(parts_.judge, file, name, target, taken,
                     [&]() { return SampleLater(file, name, target, taken); });
}

bool RunDestination::SortedElsewhere(const FileMet& file, std::string& target) {
  return SortedIn(parts_, file, target);
}

int RunDestination::Claim(FileMet& file, const std::string&, const std::string&, std::string&) {
  return file.month ? 0 : Find(file, true);
}

int RunDestination::Find(FileMet& file, bool make) {
  int error = 0;
  if (const MonthDir* dir = parts_.folders.Month(file.month_name, file.month_path, error, make))
    file.month = dir->folder;
  else if (make && error == 0)
    error = ENOENT;
  return error;
}

// A name taken by a file that an earlier run most likely copied: the look at both files
// goes to the copy threads, so that a run over a complete destination keeps both cores
// busy. Its answer is judged when its turn comes to be shown. A file this run put there
// is judged by all its bytes, at once.
bool RunDestination::SampleLater(const FileMet& file, const std::string& name,
                                 const std::string& target,
                                 const std::shared_ptr<platform::ReadOnlyFile>& taken) {
  if (parts_.judge.MadeHere(target)) return false;
  reporter_.Hold(copies_.Hand(file, name, target, 1, state_.ProcessedCount, taken));
  return true;
}

int ForecastDestination::OpenMonth(FileMet& file) {
  int error = 0;
  if (const MonthDir* dir = parts_.folders.Month(file.month_name, file.month_path, error, false))
    file.month = dir->folder;
  // Where the destination takes names that differ in letter case for one, so does the
  // forecast.
  if (error == 0 && !ignore_case_) ignore_case_ = platform::NamesIgnoreCase(file.month_path);
  return error;
}

Look ForecastDestination::At(const FileMet& file, const std::string& name,
                             const std::string& target, int) {
  // A file that this run would already have copied there, or one that is there.
  if (const auto planned = planned_.find(Key(target)); planned != planned_.end()) {
    for (const Planned& other : planned->second) {
      if (other.target != target && !Meet(other.target, target)) continue;
      bool same = false;
      const int error = platform::SameBytes(*file.folder, file.name, *other.folder, other.name, same);
      return Compared(error, same);
    }
  }
  if (!file.month) return {};
  return LookInMonth(parts_.judge, file, name, target, nullptr, []() { return false; });
}

bool ForecastDestination::SortedElsewhere(const FileMet& file, std::string& target) {
  return SortedIn(parts_, file, target);
}

int ForecastDestination::Claim(FileMet& file, const std::string& name, const std::string& target,
                               std::string& failed_at) {
  // A month folder yet to be made, then the copy's name, fail in the run when the file
  // system cannot store them.
  if (!file.month) {
    if (const int error = Refused(file.month_name)) {
      failed_at = file.prefix + file.name;
      return error;
    }
  }
  if (const int error = Refused(name)) return error;
  planned_[Key(target)].push_back({file.folder, file.name, target});
  return 0;
}

std::string ForecastDestination::Key(const std::string& target) const {
  return ignore_case_.value_or(false) ? platform::CaseBlindKey(target) : target;
}

// Whether the targets `a` and `b` of one month folder, which differ only in letter case
// as Unicode folds it, are one name on the destination: its file system folds case with
// its own table (exFAT's up-case table, NTFS's $UpCase), which the run meets. Asked of it
// once per pair; where it cannot be asked, they are taken to meet.
bool ForecastDestination::Meet(const std::string& a, const std::string& b) {
  const platform::Folder* into = parts_.folders.into();
  if (into == nullptr) return true;
  const std::string names[2] = {a.substr(a.find_last_of("/\\") + 1),
                                b.substr(b.find_last_of("/\\") + 1)};
  const std::string pair = names[0] + '/' + names[1];
  if (const auto known = meet_.find(pair); known != meet_.end()) return known->second;
  bool meet = true;
  if (platform::NamesMeet(*into, names[0], names[1], meet) != 0) meet = true;
  if (meet_.size() >= kMaxOpenMonths) meet_.clear();
  meet_.emplace(pair, meet);
  return meet;
}

// Why the run would fail to give a new file or folder `name` in the destination, asked of
// its file system once per name; 0 when it would not. A destination yet to be made is
// asked nothing: the run would make it where the user said, and the names are asked then.
int ForecastDestination::Refused(const std::string& name) {
  const platform::Folder* into = parts_.folders.into();
  if (into == nullptr) return 0;
  const auto known = refused_.find(name);
  if (known != refused_.end()) return known->second;
  const int error = platform::TryName(*into, name);
  if (refused_.size() >= kMaxOpenMonths) refused_.clear();
  refused_.emplace(name, error);
  return error;
}

// Done on the walk's thread, one at a time: a name taken under a copy is rare, and the
// walk's other copies keep their order meanwhile. Each number found taken is judged as
// the first name was: the same file ends the search, another one goes on to the next.
Look TakenMeanwhile::At(const FileMet&, const std::string& name, const std::string& target,
                        int number) {
  if (number == job_.number) return first_;
  if (next_.target.empty()) {
    next_ = job_;
    next_.sample_only = false;
  }
  next_.name = name;
  next_.target = target;
  next_.result = platform::CopyNew(*next_.source_folder, next_.source_name, *next_.folder,
                                   next_.name, next_.error, &stop_, &next_.bytes,
                                   next_.verify ? &next_.hash : nullptr);
  if (next_.result == platform::CopyResult::Copied) judge_.Made(next_.target);
  if (next_.result != platform::CopyResult::TargetExists) return Look{};
  return judge_.Judge({*next_.source_folder, next_.source_name, *next_.folder, next_.name,
                       next_.target},
                      Found::Meanwhile);
}
