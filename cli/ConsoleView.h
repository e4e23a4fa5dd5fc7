// SPDX-License-Identifier: GPL-3.0-or-later
// Shows a run on a terminal or in a pipe: the progress lines on standard output, and a
// live count on standard error when it is a terminal.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "SortWalk.h"

class ConsoleView final : public SortView {
 public:
  // `out` receives the progress lines unless `quiet`; `live`, when not null, receives
  // a line redrawn in place at each pump (it must be a terminal).
  ConsoleView(const RunState& state, std::string suffix, bool quiet, std::FILE* out,
              std::FILE* live);
  ConsoleView(const ConsoleView&) = delete;
  ConsoleView& operator=(const ConsoleView&) = delete;

  // Erases the live line, so that the summary starts on a clean line.
  void EndLive();

  void AddProgressLine(const std::string& line) override;
  void ShowProcessed(int32_t) override {}
  void ShowCopied(int32_t) override {}
  const std::string& SuffixText() override { return suffix_; }
  void PumpEvents() override;
  void ExtensionAdded(const std::string&, std::size_t) override {}

 private:
  const RunState& state_;
  const std::string suffix_;
  const bool quiet_;
  std::FILE* out_;
  std::FILE* live_;
  bool live_shown_ = false;
  bool out_shares_terminal_ = false;  // progress lines would write over the live line
};

// The live line's text: "1234 traités, 1200 copiés, 0 en échec, 350 fichiers/s, 3s 520ms".
std::string LiveText(const RunState& state, uint32_t elapsed_ms);
