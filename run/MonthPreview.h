// SPDX-License-Identifier: GPL-3.0-or-later
// What a run would do in each month folder of the destination: the forecast of a dry
// run, gathered month by month, for the window's preview and the command line's table.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RunEvent.h"
#include "RunState.h"

// One file of the forecast, as the preview lists it when its month is selected.
struct PreviewFile {
  std::string name;  // the name it would have (or has) in its month folder
  RunEvent::Kind kind = RunEvent::Kind::WouldCopy;  // WouldCopy, AlreadyThere, ...
  uint64_t bytes = 0;
  int error = 0;  // WouldFail: why
};

// One month folder of the destination.
struct MonthRow {
  std::string folder;  // its name, "2026-03-01 tel= oppo"
  bool exists = false;  // in the destination before the run
  int32_t to_copy = 0;
  uint64_t bytes = 0;  // of the files to copy
  int32_t already_there = 0;
  int32_t sorted_elsewhere = 0;  // with the option that skips them
  int32_t conflicts = 0;
  int32_t refused = 0;  // files the forecast found would fail (a name the disk refuses...)
  std::vector<PreviewFile> files;  // in the order the walk met them
};

struct MonthPreview {
  std::vector<MonthRow> months;  // in the order of the folders' names
  MonthRow totals;               // `folder` empty, `files` empty
  uint64_t space_needed = 0;     // as the run's space check counts it
  std::optional<uint64_t> space_free;  // none when the file system does not say
};

// Gathers the forecast month by month from the events of a dry run, on their way to the
// view that shows them: the table is made of the very decisions the run would take.
class PreviewGatherer final : public SortView {
 public:
  // `destination` as the walk is given it: the events' targets start with it.
  PreviewGatherer(SortView& shown, const std::string& destination);

  void Tell(const RunEvent& event) override;
  void ShowProcessed(int32_t count) override { shown_.ShowProcessed(count); }
  void ShowCopied(int32_t count) override { shown_.ShowCopied(count); }
  void ShowBytesCopied(uint64_t bytes) override { shown_.ShowBytesCopied(bytes); }
  const std::string& SuffixText() override { return shown_.SuffixText(); }
  void PumpEvents() override { shown_.PumpEvents(); }
  // Heard whatever the view shows: a file already there counts in its month.
  bool SaysAlreadyThere() const override { return true; }
  void ExtensionAdded(const std::string& extension, std::size_t index) override {
    shown_.ExtensionAdded(extension, index);
  }

  // The months in name order with their totals, each month folder's `exists` as the
  // destination holds it now (a dry run made none); the space is left to the caller.
  MonthPreview Take();

 private:
  SortView& shown_;
  std::string prefix_;  // the destination and its separator
  std::map<std::string, MonthRow> months_;
  // Files that would fail before they have a month (no date to sort them by).
  int32_t refused_unplaced_ = 0;
};
