// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunPresenter.h"

#include <utility>

#include "FolderChecks.h"
#include "RunTexts.h"
#include "Util.h"

namespace {

// "  échec de l'écriture ... <path>  (reason)": a write at the run's end that failed.
std::string WriteFailedLine(const std::string& what, const std::string& path, int error) {
  return "  échec de l'écriture " + what + ShowablePath(path) + "  (" + ErrorReason(error) + ")";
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
  params.checksums_path = params.verify ? ChecksumsPathFor(log_path) : std::string();
  return params;
}

std::string ChecksumsPathFor(const std::string& log_path) {
  const std::string ending = ".log";
  if (log_path.size() > ending.size() &&
      log_path.compare(log_path.size() - ending.size(), ending.size(), ending) == 0)
    return log_path.substr(0, log_path.size() - ending.size()) + ".xxh3";
  return log_path + ".xxh3";
}

std::string NoRoomQuestion(const SpaceFigures& space) {
  return " Pas assez de place sur la destination :\n\n " +
         SpaceFiguresText(space.needed, space.free) + "\n\n Commencer quand même ?";
}

OutcomeTexts TextsOfOutcome(const RunOutcome& outcome, const RunState& state,
                            const std::string& destination, const std::string& log_path) {
  OutcomeTexts texts;
  if (outcome.flush_error != 0)
    AddLine(texts.closing_lines,
            WriteFailedLine("sur disque de ", destination, outcome.flush_error));
  if (outcome.checksums_error != 0)
    AddLine(texts.closing_lines,
            WriteFailedLine("de la liste des sommes de contrôle ", ChecksumsPathFor(log_path),
                            outcome.checksums_error));
  if (outcome.log_error != 0)
    AddLine(texts.closing_lines, WriteFailedLine("du journal ", log_path, outcome.log_error));
  AddLine(texts.closing_lines,
          " " + ClosingCountsText(state.AlreadyThereCount, state.BytesCopied, false));
  if (outcome.dates_unreadable > 0)
    AddLine(texts.closing_lines, " " + ByFileTimeText(outcome.dates_unreadable));
  texts.copied = CopiedText(state.CopiedCount);
  texts.processed = ProcessedText(state.ProcessedCount);
  texts.panel =
      PanelText(outcome.stopped, outcome.elapsed_ms, state.FailedCount, state.ConflictCount);
  if (!outcome.dates_given_up.empty()) texts.panel += kDatesGivenUpNote;
  texts.census = outcome.census_after;
  return texts;
}
