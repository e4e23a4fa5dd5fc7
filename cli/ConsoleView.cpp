// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConsoleView.h"

#include <unistd.h>

#include "Platform.h"
#include "Util.h"

namespace {

constexpr const char* kEraseLine = "\r\033[K";

}  // namespace

std::string LiveText(const RunState& state, uint32_t elapsed_ms) {
  const uint64_t rate =
      elapsed_ms == 0 ? 0 : static_cast<uint64_t>(state.ProcessedCount) * 1000u / elapsed_ms;
  return std::to_string(state.ProcessedCount) + " traités, " +
         std::to_string(state.CopiedCount) + " copiés, " + std::to_string(state.FailedCount) +
         " en échec, " + std::to_string(rate) + " fichiers/s, " +
         std::string(TrimBlanks(ElapsedText(elapsed_ms)));
}

ConsoleView::ConsoleView(const RunState& state, std::string suffix, bool quiet, std::FILE* out,
                         std::FILE* live)
    : state_(state), suffix_(std::move(suffix)), quiet_(quiet), out_(out), live_(live) {
  out_shares_terminal_ = live_ != nullptr && !quiet_ && ::isatty(::fileno(out_)) != 0;
}

void ConsoleView::AddProgressLine(const std::string& line) {
  if (quiet_) return;
  if (live_shown_ && out_shares_terminal_) {
    std::fputs(kEraseLine, live_);
    live_shown_ = false;
  }
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fputc('\n', out_);
}

void ConsoleView::PumpEvents() {
  if (live_ == nullptr) return;
  // Lines already written must reach the terminal before the live line is drawn
  // under them; into a pipe or a file they stay buffered.
  if (out_shares_terminal_) std::fflush(out_);
  const std::string text = LiveText(state_, platform::Ticks() - state_.RunStartTick);
  std::fputs(kEraseLine, live_);
  std::fputs(text.c_str(), live_);
  std::fflush(live_);
  live_shown_ = true;
}

void ConsoleView::EndLive() {
  if (live_ == nullptr || !live_shown_) return;
  if (out_shares_terminal_) std::fflush(out_);
  std::fputs(kEraseLine, live_);
  std::fflush(live_);
  live_shown_ = false;
}
