// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConsoleView.h"

#include <string_view>

#include "Platform.h"
#include "RunTexts.h"
#include "Utf8.h"

namespace {

constexpr const char* kEraseLine = "\r\033[K";
// New figures at most four times a second: more would only flicker.
constexpr uint32_t kStatusEveryMs = 250;

}  // namespace

ConsoleView::ConsoleView(const RunState& state, std::string suffix, Output output, std::FILE* out,
                         std::FILE* err, std::FILE* status)
    : state_(state),
      suffix_(std::move(suffix)),
      output_(output),
      out_(out),
      err_(err),
      status_(status),
      err_on_screen_(platform::IsTerminal(err)) {}

void ConsoleView::Tell(const RunEvent& event) {
  const bool problem = IsProblem(event);
  if (!problem && output_ < Output::Files) return;
  // The entry met, before what became of it: only the window's list line for line wants it.
  if (output_ == Output::Files && event.kind == RunEvent::Kind::Met) return;
  line_.clear();
  AppendEventLine(line_, event);
  if (!problem) return WriteLine(out_, line_);
  // What was said before the problem shows before it.
  std::fflush(out_);
  WriteLine(err_, line_);
  std::fflush(err_);
}

void ConsoleView::WriteLine(std::FILE* to, const std::string& line) {
  const bool under_status =
      !shown_.empty() && (status_ == to || (to == err_ && err_on_screen_));
  if (under_status) {
    std::fputs(kEraseLine, status_);
    if (status_ != to) std::fflush(status_);
  }
  std::fwrite(line.data(), 1, line.size(), to);
  std::fputc('\n', to);
  if (!under_status) return;
  // The status line comes back under the new line with the figures it had; new figures
  // wait for their time (see PumpEvents).
  if (status_ != to) std::fflush(to);
  std::fputs(shown_.c_str(), status_);
}

void ConsoleView::PumpEvents() {
  if (status_ == nullptr) return;
  const uint32_t now = platform::Ticks();
  if (shown_.empty() || now - shown_at_ >= kStatusEveryMs) Draw(now);
  // The terminal gets what was written since the last pump in one piece.
  std::fflush(status_);
}

void ConsoleView::Draw(uint32_t now) {
  shown_at_ = now;
  shown_ = StatusText(state_, total_, now - state_.RunStartTick);
  // A line longer than the terminal would wrap, and "\r" would redraw only its end.
  if (const std::size_t columns = platform::TerminalColumns(status_); columns > 1)
    shown_.resize(CharPrefixBytes(shown_, columns - 1));
  std::fputs(kEraseLine, status_);
  std::fputs(shown_.c_str(), status_);
}

void ConsoleView::EndLive() {
  if (status_ == nullptr) return;
  // The last figures may be younger than the last drawing: a run would seem to end at
  // 97 %. A run too short for any pump still gets its line.
  Draw(platform::Ticks());
  std::fputc('\n', status_);
  std::fflush(status_);
  shown_.clear();
}
