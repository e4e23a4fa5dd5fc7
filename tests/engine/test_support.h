// SPDX-License-Identifier: GPL-3.0-or-later
// Shared helpers for engine tests: a scoped temporary folder and a recording view.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RunTexts.h"
#include "SortWalk.h"

// The file system's path for UTF-8 text, and back; "/" between names on the way back.
std::filesystem::path PathOf(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);

// `path` with the separators the engine writes between the folders it adds: "/" on
// Linux, "\\" on Windows.
std::string Native(std::string path);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

// Writes `content` to `path`, creating missing folders; sets the last-write time when
// `mtime` is not 0.
void WriteFile(const std::string& path, const std::string& content, std::time_t mtime = 0);
std::string ReadFile(const std::string& path);
// Whether two files hold the same bytes; reads them piece by piece, for large files.
bool SameBytes(const std::string& a, const std::string& b);
std::time_t MTime(const std::string& path);
bool Exists(const std::string& path);
// Every path below `root`, relative to it, sorted; folders end with "/".
std::vector<std::string> TreeOf(const std::string& root);
// Local time to seconds since the epoch.
std::time_t LocalTime(int year, int month, int day, int hour = 12);

// Sets TZ for one test: a zone with daylight saving, so that the offset of a file's date
// and the offset of today can differ.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::string old_;
  bool had_ = false;
};

// Records what the walk shows; runs `on_pump` at each pump.
class RecordingView : public SortView {
 public:
  std::vector<std::string> lines;
  std::vector<std::string> extensions;
  std::string suffix = "tel= oppo";
  int32_t processed_shown = -1;
  int32_t copied_shown = -1;
  int pumps = 0;
  std::function<void()> on_pump;
  bool says_already_there = false;  // as the command line does

  // Each event as the line the front ends show for it.
  void Tell(const RunEvent& event) override { lines.push_back(EventLine(event)); }
  void ShowProcessed(int32_t count) override { processed_shown = count; }
  void ShowCopied(int32_t count) override { copied_shown = count; }
  const std::string& SuffixText() override { return suffix; }
  bool SaysAlreadyThere() const override { return says_already_there; }
  void PumpEvents() override {
    ++pumps;
    if (on_pump) on_pump();
  }
  void ExtensionAdded(const std::string& extension, std::size_t index) override {
    extensions.insert(extensions.begin() + static_cast<std::ptrdiff_t>(index), extension);
  }
  // Lines that start with `prefix`.
  std::vector<std::string> LinesStartingWith(const std::string& prefix) const;
};

// A whole run as the window makes it: fresh counters, then the walk.
struct Sorter {
  RunState state;
  FilterState filter;
  RecordingView view;
  // Sets the run's options before it walks.
  std::function<void(SortRun&)> options;
  SortRun::Mode mode = SortRun::Mode::Copy;

  explicit Sorter(const std::string& filter_text = "");
  void Run(const std::string& source, const std::string& destination);
};
