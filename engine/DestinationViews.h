// SPDX-License-Identifier: GPL-3.0-or-later
// The destination as a decision sees it: for a run, the month folders themselves, with
// the copies still under way; for a forecast, the same folders seen through the names it
// has planned to fill, and what their file system would refuse; for a copy whose name
// was taken at its rename, the names from there on, each tried by copying to it.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "CopyQueue.h"
#include "Decision.h"
#include "DestinationFolders.h"
#include "NameJudge.h"
#include "RunReporter.h"
#include "SortedIndex.h"

struct RunState;

// What becomes of `file`, from its name `first` on: 1, its own name, for a file the walk
// met; the number a copy went to when that name was found taken at its rename.
Decision Decide(FileMet& file, DestinationView& destination, bool keep_both, int first = 1);

// What the views of a run ask: its destination's folders, the judge of taken names, and
// the index of the files sorted before it (nullptr without skip sorted).
struct RunDestinationParts {
  DestinationFolders& folders;
  NameJudge& judge;
  const SortedIndex* sorted = nullptr;
};

// The destination of a real run.
class RunDestination final : public DestinationView {
 public:
  // The look at a name taken by a file that an earlier run most likely copied may go
  // to the copy threads (`sample_later`), told in its turn by `reporter`.
  RunDestination(const RunDestinationParts& parts, CopyQueue& copies, RunReporter& reporter,
                 const RunState& state, bool sample_later)
      : parts_(parts), copies_(copies), reporter_(reporter), state_(state),
        sample_later_(sample_later) {}

  int OpenMonth(FileMet& file) override;
  Look At(const FileMet& file, const std::string& name, const std::string& target,
          int number) override;
  bool SortedElsewhere(const FileMet& file, std::string& target) override;
  int Claim(FileMet& file, const std::string&, const std::string&, std::string&) override;

 private:
  int Find(FileMet& file, bool make);
  bool SampleLater(const FileMet& file, const std::string& name, const std::string& target,
                   const std::shared_ptr<platform::ReadOnlyFile>& taken);

  RunDestinationParts parts_;
  CopyQueue& copies_;
  RunReporter& reporter_;
  const RunState& state_;
  const bool sample_later_;
};

// The destination that a dry run forecasts, without writing to it.
class ForecastDestination final : public DestinationView {
 public:
  explicit ForecastDestination(const RunDestinationParts& parts) : parts_(parts) {}

  int OpenMonth(FileMet& file) override;
  Look At(const FileMet& file, const std::string& name, const std::string& target,
          int number) override;
  bool SortedElsewhere(const FileMet& file, std::string& target) override;
  int Claim(FileMet& file, const std::string& name, const std::string& target,
            std::string& failed_at) override;

 private:
  // A file this run would copy, and where.
  struct Planned {
    std::shared_ptr<const platform::Folder> folder;
    std::string name;
    std::string target;
  };
  std::string Key(const std::string& target) const;
  bool Meet(const std::string& a, const std::string& b);
  int Refused(const std::string& name);

  RunDestinationParts parts_;
  std::optional<bool> ignore_case_;  // whether the destination's names do
  // Targets the run would already fill, and the sources that would fill them.
  std::unordered_map<std::string, std::vector<Planned>> planned_;
  std::unordered_map<std::string, bool> meet_;  // what Meet answered, by pair of names
  std::unordered_map<std::string, int> refused_;  // what Refused answered, by name
};

// The names of a copy whose own name `job.target` was found taken at its rename, judged
// as `first`: each next number is tried by copying to it, into `next`. The month folder
// is open, and no other month is looked into.
class TakenMeanwhile final : public DestinationView {
 public:
  TakenMeanwhile(NameJudge& judge, const CopyJob& job, const Look& first,
                 const std::atomic<bool>& stop, CopyJob& next)
      : judge_(judge), job_(job), first_(first), stop_(stop), next_(next) {}

  int OpenMonth(FileMet&) override { return 0; }
  Look At(const FileMet& file, const std::string& name, const std::string& target,
          int number) override;
  bool SortedElsewhere(const FileMet&, std::string&) override { return false; }
  int Claim(FileMet&, const std::string&, const std::string&, std::string&) override { return 0; }

 private:
  NameJudge& judge_;
  const CopyJob& job_;
  const Look first_;
  const std::atomic<bool>& stop_;
  CopyJob& next_;
};
