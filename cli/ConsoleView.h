// SPDX-License-Identifier: GPL-3.0-or-later
// Shows a run on a terminal or in a pipe: the progress lines on standard output, the
// lines of problems on standard error whatever the output asked (so that a script that
// keeps only errors keeps every file not copied), and, on a terminal, a status line
// under them that is redrawn in place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "CommandLineTexts.h"
#include "Options.h"
#include "SortWalk.h"

class ConsoleView final : public SortView {
 public:
  // `out` receives the progress lines that `output` asks for, `err` the lines of
  // problems; `status`, when not null, receives the status line: a terminal, `out`
  // itself or a stream of its own that `out` does not share a screen with. The view
  // flushes `status` at each pump, `out` only before a line to `err`, which would
  // otherwise overtake it on a shared screen.
  ConsoleView(const RunState& state, std::string suffix, Output output, std::FILE* out,
              std::FILE* err, std::FILE* status);
  ConsoleView(const ConsoleView&) = delete;
  ConsoleView& operator=(const ConsoleView&) = delete;

  // The files of the source census, which the status line counts down; -1: unknown.
  void SetTotal(int32_t files) { total_ = files; }
  // Draws the status line once more with the run's last figures and leaves it on screen
  // above the summary: 100 % for a whole run, where it stood for a stopped one.
  void EndLive();

  void Tell(const RunEvent& event) override;
  void ShowProcessed(int32_t) override {}
  void ShowCopied(int32_t) override {}
  const std::string& SuffixText() override { return suffix_; }
  void PumpEvents() override;
  bool SaysAlreadyThere() const override { return output_ >= Output::Files; }
  void ExtensionAdded(const std::string&, std::size_t) override {}

 private:
  const RunState& state_;
  const std::string suffix_;
  const Output output_;
  std::FILE* out_;
  std::FILE* err_;
  std::FILE* status_;
  bool err_on_screen_;  // `err` is a terminal, where the status line may stand too
  int32_t total_ = -1;
  std::string line_;        // the progress line being written
  std::string shown_;       // the status line on screen, empty when there is none
  uint32_t shown_at_ = 0;   // the tick of its last new text

  void Draw(uint32_t now);
  // Writes `line` to `to` above the status line, which comes back under it.
  void WriteLine(std::FILE* to, const std::string& line);
};
