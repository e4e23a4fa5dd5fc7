// SPDX-License-Identifier: GPL-3.0-or-later
// A walk on a thread of its own, and the window that shows it: what the walk reports is
// held here until the window takes it, and what the user edits during the run (the
// suffix, the filter) waits here until the walk is between two files.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Filter.h"
#include "RunProblems.h"
#include "SortWalk.h"

class RunRelay final : public SortView {
 public:
  // `walk_filter` is the filter the walk reads; only the walk's thread touches it.
  RunRelay(std::string suffix, FilterState& walk_filter);

  // What the walk reported since the last Take.
  struct Report {
    std::string lines;  // "\n" between them
    int32_t processed = 0;
    int32_t copied = 0;
    // Each new extension with its place in the sorted list, in the order they came.
    std::vector<std::pair<std::string, std::size_t>> extensions;
  };

  // The window's side: any thread but the walk's.
  Report Take();
  void SetSuffix(std::string suffix);
  void SetFilterText(std::string text);
  // The files the run did not copy as asked; read once the walk has ended.
  const std::vector<RunProblem>& Problems() const { return problems_.Problems(); }

  // The walk's side.
  // Each event becomes its line here, on the walk's thread.
  void Tell(const RunEvent& event) override;
  void ShowProcessed(int32_t count) override;
  void ShowCopied(int32_t count) override;
  const std::string& SuffixText() override;
  // Where an edited suffix or filter reaches the walk.
  void PumpEvents() override;
  void ExtensionAdded(const std::string& extension, std::size_t index) override;

 private:
  std::mutex mutex_;
  Report report_;  // under mutex_, but for the counts
  // Said for every file: stored without the lock, which only the lines need.
  std::atomic<int32_t> processed_{0};
  std::atomic<int32_t> copied_{0};
  std::optional<std::string> new_suffix_;  // under mutex_
  std::optional<std::string> new_filter_;  // under mutex_
  std::string suffix_;                     // the walk's
  std::string line_;                       // the walk's: the line being made
  ProblemList problems_;                   // the walk's until it ends
  FilterState& walk_filter_;
};
