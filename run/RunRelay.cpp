// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunRelay.h"

#include "RunTexts.h"

RunRelay::RunRelay(std::string suffix, FilterState& walk_filter)
    : suffix_(std::move(suffix)), walk_filter_(walk_filter) {}

RunRelay::Report RunRelay::Take() {
  Report taken;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    taken.lines.swap(report_.lines);
    taken.extensions.swap(report_.extensions);
  }
  // What the walk last said, not what changed since; a count may be a file ahead of the
  // lines, which the next take catches up with.
  taken.processed = processed_.load(std::memory_order_relaxed);
  taken.copied = copied_.load(std::memory_order_relaxed);
  return taken;
}

void RunRelay::SetSuffix(std::string suffix) {
  const std::lock_guard<std::mutex> lock(mutex_);
  new_suffix_ = std::move(suffix);
}

void RunRelay::SetFilterText(std::string text) {
  const std::lock_guard<std::mutex> lock(mutex_);
  new_filter_ = std::move(text);
}

void RunRelay::Tell(const RunEvent& event) {
  // Made before the lock, which the window's thread then waits on only for the copy.
  line_.clear();
  AppendEventLine(line_, event);
  problems_.Note(event);
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!report_.lines.empty()) report_.lines += '\n';
  report_.lines += line_;
}

void RunRelay::ShowProcessed(int32_t count) {
  processed_.store(count, std::memory_order_relaxed);
}

void RunRelay::ShowCopied(int32_t count) {
  copied_.store(count, std::memory_order_relaxed);
}

const std::string& RunRelay::SuffixText() {
  return suffix_;
}

void RunRelay::PumpEvents() {
  std::optional<std::string> suffix;
  std::optional<std::string> filter;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    suffix.swap(new_suffix_);
    filter.swap(new_filter_);
  }
  if (suffix) suffix_ = std::move(*suffix);
  // Parsing leaves the extensions met so far as they are.
  if (filter) ParseFilter(*filter, walk_filter_);
}

void RunRelay::ExtensionAdded(const std::string& extension, std::size_t index) {
  const std::lock_guard<std::mutex> lock(mutex_);
  report_.extensions.emplace_back(extension, index);
}
