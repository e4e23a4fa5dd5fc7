// The walk of a run that creates nothing: it says which file would be copied where,
// with the same rules as the sort walk, and touches neither the source nor the
// destination.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "SortWalk.h"

class DryRun {
 public:
  // Counts go to `state`: ProcessedCount as in a run, CopiedCount for the copies a run
  // would make, FailedCount for the copies that would fail for a reason seen now.
  DryRun(RunState& state, FilterState& filter, SortView& view);
  DryRun(const DryRun&) = delete;
  DryRun& operator=(const DryRun&) = delete;

  void SortFolder(const std::string& folder, const std::string& destination);

 private:
  struct FolderId {
    uint64_t device;
    uint64_t inode;
  };

  void HandleFile(const std::string& source, const std::string& name,
                  const std::string& destination);
  void Fail(const std::string& target, int error);

  RunState& state_;
  FilterState& filter_;
  SortView& view_;
  std::vector<FolderId> walking_;
  // Targets already promised: a second file of the same name for the same month would
  // find the first one's copy and be left alone.
  std::unordered_set<std::string> planned_;
};
