// SPDX-License-Identifier: GPL-3.0-or-later
// What the window shows of a run and asks before it, without a widget: the run's
// parameters from the fields' values, the no-room question, and the outcome's texts.
#pragma once

#include <string>

#include <vector>

#include "RunDriver.h"
#include "RunProblems.h"
#include "SpaceNeeded.h"

// The run the window makes of its fields' values (`typed`: the folders, the suffix, the
// filter, the boxes and the source census it shows), with its run log at `log_path`.
RunParams WindowRunParams(RunParams typed, const std::string& log_path);

// The window's checksum list lives at the root of the destination it sorted into, one
// list per destination, with paths relative to it: "cd DEST && xxhsum -c Trimagor.xxh3"
// checks every copy ever verified there.
inline constexpr char kChecksumsName[] = "Trimagor.xxh3";
std::string ChecksumsPathFor(const std::string& destination);

// What the window asks before a run that would not fit.
std::string NoRoomQuestion(const SpaceFigures& space);

// What the window shows once a run is over.
struct OutcomeTexts {
  std::string closing_lines;  // for the progress list, "\n" between them
  std::string copied;         // "3 images copiées"
  std::string processed;      // "4 images traitées"
  std::string panel;          // " Terminé en ...", " Stoppé au bout de ..."
  std::string census;         // the destination's, once the run is over
};

// `destination` as the field reads it (the flush failure names it), `log_path` the run
// log the window's runs append to.
OutcomeTexts TextsOfOutcome(const RunOutcome& outcome, const RunState& state,
                            const std::string& destination, const std::string& log_path);

// The files a run did not copy as asked, as the window lists them.
// What befell it: "conflit", "échec", "dossier illisible", "date illisible"...
std::string ProblemWhat(const RunProblem& problem);
// Why: "un fichier différent porte déjà ce nom", "accès refusé"...
std::string ProblemReason(const RunProblem& problem);
// The button that shows them: "1 problème : voir la liste", "3 problèmes : voir la liste".
std::string ProblemsButtonText(std::size_t count);
// The list's title, and the heads of its columns: what, source, why, target.
std::string ProblemsTitle(std::size_t count);
std::vector<std::string> ProblemColumns();
// One problem as a line of text: "conflit : SOURCE  ==> TARGET  (reason)"; the parts a
// problem lacks are left out.
std::string ProblemLine(const RunProblem& problem);
// Every line, each ended, as the list is copied.
std::string ProblemsText(const std::vector<RunProblem>& problems);
