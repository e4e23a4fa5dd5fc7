// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProblemTexts.h"

#include "ReasonTexts.h"
#include "RunTexts.h"
#include "Util.h"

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
