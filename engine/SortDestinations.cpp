// SPDX-License-Identifier: GPL-3.0-or-later
// The destination as a decision sees it: for a run, the month folders themselves, with
// the copies still under way; for a forecast, the same folders seen through the names
// it has planned to fill, and what their file system would refuse; and the destination
// folder itself, opened once and watched for going away.
#include <cerrno>
#include <optional>
#include <vector>

#include "SortWalk.h"

class SortRun::RunDestination final : public DestinationView {
 public:
  explicit RunDestination(SortRun& run) : run_(run) {}

  int OpenMonth(FileMet& file) override {
    // A file sorted elsewhere needs no month folder: none is made before that is known.
    return Open(file, run_.sorted_ == nullptr);
  }
  Look At(const FileMet& file, const std::string& name, const std::string& target,
          int number) override {
    if (!file.month) return {};  // a month folder yet to be made holds nothing
    run_.WaitForCopyTo(target);
    // Where the look at a taken name goes to the copy threads, the file is opened for it
    // at once instead of looked at first.
    auto taken = number == 1 && run_.CanSampleLater() ? std::make_shared<platform::ReadOnlyFile>()
                                                      : nullptr;
    return run_.LookInMonth(file, name, target, taken);
  }
  bool SortedElsewhere(const FileMet& file, std::string& target) override {
    return run_.SortedElsewhere(file, target);
  }
  int Claim(FileMet& file, const std::string&, const std::string&, std::string&) override {
    return file.month ? 0 : Open(file, true);
  }

 private:
  int Open(FileMet& file, bool make) {
    int error = 0;
    if (const MonthDir* dir = run_.OpenMonth(file.month_name, file.month_path, error, make))
      file.month = dir->folder;
    else if (make && error == 0)
      error = ENOENT;
    return error;
  }

  SortRun& run_;
};

class SortRun::ForecastDestination final : public DestinationView {
 public:
  explicit ForecastDestination(SortRun& run) : run_(run) {}

  int OpenMonth(FileMet& file) override {
    int error = 0;
    if (const MonthDir* dir = run_.OpenMonth(file.month_name, file.month_path, error, false))
      file.month = dir->folder;
    // Where the destination takes names that differ in letter case for one, so does the
    // forecast.
    if (error == 0 && !ignore_case_) ignore_case_ = platform::NamesIgnoreCase(file.month_path);
    return error;
  }
  Look At(const FileMet& file, const std::string& name, const std::string& target,
          int) override {
    // A file that this run would already have copied there, or one that is there.
    if (const auto planned = planned_.find(Key(target)); planned != planned_.end()) {
      for (const Planned& other : planned->second) {
        if (other.target != target && !Meet(other.target, target)) continue;
        bool same = false;
        const int error =
            platform::SameBytes(*file.folder, file.name, *other.folder, other.name, same);
        return Compared(error, same);
      }
    }
    return file.month ? run_.LookInMonth(file, name, target, nullptr) : Look{};
  }
  bool SortedElsewhere(const FileMet& file, std::string& target) override {
    return run_.SortedElsewhere(file, target);
  }
  int Claim(FileMet& file, const std::string& name, const std::string& target,
            std::string& failed_at) override {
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

 private:
  // A file this run would copy, and where.
  struct Planned {
    std::shared_ptr<const platform::Folder> folder;
    std::string name;
    std::string target;
  };

  std::string Key(const std::string& target) const {
    return ignore_case_.value_or(false) ? platform::CaseBlindKey(target) : target;
  }
  // Whether the targets `a` and `b` of one month folder, which differ only in letter case
  // as Unicode folds it, are one name on the destination: its file system folds case
  // with its own table (exFAT's up-case table, NTFS's $UpCase), which the run meets.
  // Asked of it once per pair; where it cannot be asked, they are taken to meet.
  bool Meet(const std::string& a, const std::string& b) {
    if (run_.into_ == nullptr) return true;
    const std::string names[2] = {a.substr(a.find_last_of("/\\") + 1),
                                  b.substr(b.find_last_of("/\\") + 1)};
    const std::string pair = names[0] + '/' + names[1];
    if (const auto known = meet_.find(pair); known != meet_.end()) return known->second;
    bool meet = true;
    if (platform::NamesMeet(*run_.into_, names[0], names[1], meet) != 0) meet = true;
    if (meet_.size() >= kMaxOpenMonths) meet_.clear();
    meet_.emplace(pair, meet);
    return meet;
  }
  // Why the run would fail to give a new file or folder `name` in the destination, asked
  // of its file system once per name; 0 when it would not.
  int Refused(const std::string& name) {
    // A destination yet to be made is asked nothing: the run would make it where the
    // user said, and the names are asked then.
    if (run_.into_ == nullptr) return 0;
    const auto known = refused_.find(name);
    if (known != refused_.end()) return known->second;
    const int error = platform::TryName(*run_.into_, name);
    if (refused_.size() >= kMaxOpenMonths) refused_.clear();
    refused_.emplace(name, error);
    return error;
  }

  SortRun& run_;
  std::optional<bool> ignore_case_;  // whether the destination's names do
  // Targets the run would already fill, and the sources that would fill them.
  std::unordered_map<std::string, std::vector<Planned>> planned_;
  std::unordered_map<std::string, bool> meet_;  // what Meet answered, by pair of names
  std::unordered_map<std::string, int> refused_;  // what Refused answered, by name
};

Look SortRun::LookInMonth(const FileMet& file, const std::string& name, const std::string& target,
                          const std::shared_ptr<platform::ReadOnlyFile>& taken) {
  platform::Presence presence = platform::Presence::Absent;
  if (const int error = taken ? platform::ProbeOpen(*file.month, name, presence, *taken)
                              : platform::Probe(*file.month, name, presence))
    return {Held::Failed, error};
  if (presence == platform::Presence::Folder) return {Held::Folder, 0};
  if (presence == platform::Presence::Absent) return {};
  if (taken && SampleLater(file, name, target, taken)) return {Held::Later, 0};
  bool same = false;
  const int error = SameAsTaken(file, name, target, same);
  return Compared(error, same);
}

std::unique_ptr<DestinationView> SortRun::DestinationFor(SortRun& run) {
  if (run.mode_ == Mode::Dry) return std::make_unique<ForecastDestination>(run);
  return std::make_unique<RunDestination>(run);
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
