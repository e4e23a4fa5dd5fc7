// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunPresenter.h"

#include <utility>

#include "ClosingTexts.h"
#include "RunTexts.h"
#include "Util.h"

namespace {

// "  échec de l'écriture ... PATH  (reason)": a write at the run's end that failed.
std::string WriteFailedLine(EndWrite what, const std::string& path, int error) {
  return "  " + EndWriteFailedText(what, path, error);
}

void AddLine(std::string& lines, const std::string& line) {
  if (!lines.empty()) lines += '\n';
  lines += line;
}

}  // namespace

RunParams WindowRunParams(RunParams typed, const std::string& log_path) {
  RunParams params = std::move(typed);
  // The window asks about a missing destination when it is typed; a run into one the
  // user did not create makes it, as the month folders always made their parents.
  params.create_destination = true;
  params.log_path = log_path;
  params.checksums_path =
      params.verify ? ChecksumsPathFor(params.destination) : std::string();
  return params;
}

std::string ChecksumsPathFor(const std::string& destination) {
  return WithBackslash(destination) + kChecksumsName;
}

OutcomeTexts TextsOfOutcome(const RunOutcome& outcome, const RunState& state,
                            const std::string& destination, const std::string& log_path) {
  OutcomeTexts texts;
  if (outcome.flush_error != 0)
    AddLine(texts.closing_lines,
            WriteFailedLine(EndWrite::Flush, destination, outcome.flush_error));
  if (outcome.checksums_error != 0)
    AddLine(texts.closing_lines,
            WriteFailedLine(EndWrite::Checksums, ChecksumsPathFor(destination),
                            outcome.checksums_error));
  if (outcome.log_error != 0)
    AddLine(texts.closing_lines, WriteFailedLine(EndWrite::Log, log_path, outcome.log_error));
  if (state.DestinationInSource) AddLine(texts.closing_lines, " " + DestinationNotWalkedText());
  AddLine(texts.closing_lines,
          " " + ClosingCountsText(state.AlreadyThereCount, state.BytesCopied, false));
  if (outcome.dates_unreadable > 0)
    AddLine(texts.closing_lines, " " + ByFileTimeText(outcome.dates_unreadable));
  texts.copied = CopiedText(state.CopiedCount);
  texts.processed = ProcessedText(state.ProcessedCount);
  texts.panel =
      PanelText(outcome.stopped, outcome.elapsed_ms, state.FailedCount, state.ConflictCount);
  if (!outcome.dates_given_up.empty()) texts.panel += DatesGivenUpNote();
  texts.census = outcome.census_after;
  texts.log_lines = outcome.closing_lines;
  return texts;
}
