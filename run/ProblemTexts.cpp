// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProblemTexts.h"

#include "ReasonTexts.h"
#include "RunTexts.h"
#include "Translate.h"
#include "Util.h"

// Words the problems of a run from their event kind. ProblemWhat and ProblemReason are two
// parallel switches over that kind, one for the label and one for the cause; ProblemLine joins
// both with the paths, and ProblemsText chains those lines. Nothing is kept between calls, so they
// can be made in any order. A kind that neither switch names still gets words, "échec" and the
// text of its error code, so a new kind compiles without a warning that it lacks its own.
std::string ProblemWhat(const RunProblem& problem) {
  using Kind = RunEvent::Kind;
  switch (problem.kind) {
    case Kind::Conflict: return Tr("conflit");
    case Kind::WouldConflict: return Tr("conflit prévu");
    case Kind::WouldFail: return Tr("échec prévu");
    case Kind::FolderUnreadable: return Tr("dossier illisible");
    case Kind::DateUnreadable: return Tr("date illisible");
    case Kind::DatesGivenUp: return Tr("dates de prise de vue abandonnées");
    case Kind::DestinationFull: return Tr("destination pleine");
    case Kind::ChecksumLeftOut: return Tr("hors de la liste des sommes");
    default: return Tr("échec");
  }
}

std::string ProblemReason(const RunProblem& problem) {
  using Kind = RunEvent::Kind;
  // The kind decides which fields count: `error` is read only in the default case, `fault` only
  // for the capture date kinds, `failures` only for DatesGivenUp and DestinationFull.
  switch (problem.kind) {
    case Kind::Conflict:
    case Kind::WouldConflict: return ConflictReason();
    case Kind::DateUnreadable: return ReaderFaultText(problem.fault);
    case Kind::DatesGivenUp: return GivenUpText({problem.failures, problem.fault});
    case Kind::DestinationFull: return FilesLeftText(problem.failures);
    case Kind::ChecksumLeftOut: return ChecksumLeftOutReason();
    default: return ReasonText(problem.error);
  }
}

std::string ProblemsButtonText(std::size_t count) {
  const auto n = static_cast<int64_t>(count);
  return TrNf("%1 problème : voir la liste", "%1 problèmes : voir la liste", n);
}

std::string ProblemsTitle(std::size_t count) {
  return Trf("Fichiers non copiés comme demandé (%1)", count);
}

std::vector<std::string> ProblemColumns() {
  // The reason comes before the target here, while ProblemLine puts it last.
  return {Tr("problème"), Tr("fichier source"), Tr("raison"), Tr("cible")};
}

std::string ProblemLine(const RunProblem& problem) {
  std::string line = ProblemWhat(problem);
  if (!problem.source.empty()) line = Trf("%1 : %2", line, ShowablePath(problem.source));
  if (!problem.target.empty()) line += "  ==> " + ShowablePath(problem.target);
  return line + "  (" + ProblemReason(problem) + ")";
}

// The last line is ended too, and an empty list gives an empty text.
std::string ProblemsText(const std::vector<RunProblem>& problems) {
  std::string text;
  for (const RunProblem& problem : problems) text += ProblemLine(problem) + "\n";
  return text;
}
