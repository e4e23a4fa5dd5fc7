// SPDX-License-Identifier: GPL-3.0-or-later
// The files a run did not copy as asked, in words: the window's list of them, its
// button and the text it copies.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "RunProblems.h"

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
