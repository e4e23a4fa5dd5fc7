// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunPresenter.h"

#include <utility>

#include "ClosingTexts.h"
#include "FolderChecks.h"
#include "ReasonTexts.h"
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
  params.checksums_path =
      params.verify ? ChecksumsPathFor(params.destination) : std::string();
  return params;
}

std::string ChecksumsPathFor(const std::string& destination) {
  return WithBackslash(destination) + kChecksumsName;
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
            WriteFailedLine("de la liste des sommes de contrôle ", ChecksumsPathFor(destination),
                            outcome.checksums_error));
  if (outcome.log_error != 0)
    AddLine(texts.closing_lines, WriteFailedLine("du journal ", log_path, outcome.log_error));
  if (state.DestinationInSource) AddLine(texts.closing_lines, " " + DestinationNotWalkedText());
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

std::string ProblemWhat(const RunProblem& problem) {
  using Kind = RunEvent::Kind;
  switch (problem.kind) {
    case Kind::Conflict: return "conflit";
    case Kind::WouldConflict: return "conflit prévu";
    case Kind::WouldFail: return "échec prévu";
    case Kind::FolderUnreadable: return "dossier illisible";
    case Kind::DateUnreadable: return "date illisible";
    case Kind::DatesGivenUp: return "dates de prise de vue abandonnées";
    case Kind::DestinationFull: return "destination pleine";
    case Kind::ChecksumLeftOut: return "hors de la liste des sommes";
    default: return "échec";
  }
}

std::string ProblemReason(const RunProblem& problem) {
  using Kind = RunEvent::Kind;
  switch (problem.kind) {
    case Kind::Conflict:
    case Kind::WouldConflict: return kConflictReason;
    case Kind::DateUnreadable: return ReaderFaultText(problem.fault);
    case Kind::DatesGivenUp: return GivenUpText({problem.failures, problem.fault});
    case Kind::DestinationFull: return FilesLeftText(problem.failures);
    case Kind::ChecksumLeftOut: return kChecksumLeftOutReason;
    default: return ReasonText(problem.error);
  }
}

std::string ProblemsButtonText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " problème" : " problèmes") + " : voir la liste";
}

std::string ProblemsTitle(std::size_t count) {
  return "Fichiers non copiés comme demandé (" + std::to_string(count) + ")";
}

std::vector<std::string> ProblemColumns() {
  return {"problème", "fichier source", "raison", "cible"};
}

std::string ProblemLine(const RunProblem& problem) {
  std::string line = ProblemWhat(problem);
  if (!problem.source.empty()) line += " : " + ShowablePath(problem.source);
  if (!problem.target.empty()) line += "  ==> " + ShowablePath(problem.target);
  return line + "  (" + ProblemReason(problem) + ")";
}

std::string ProblemsText(const std::vector<RunProblem>& problems) {
  std::string text;
  for (const RunProblem& problem : problems) text += ProblemLine(problem) + "\n";
  return text;
}
