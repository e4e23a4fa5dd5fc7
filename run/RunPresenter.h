// SPDX-License-Identifier: GPL-3.0-or-later
// What the window shows of a run, without a widget: the run's parameters from the
// fields' values and the outcome's texts. The words themselves, and the questions the
// window asks before a run, are run/'s texts (RunTexts.h, ProblemTexts.h).
#pragma once

#include <string>
#include <vector>

#include "ProblemTexts.h"
#include "RunDriver.h"
#include "RunTexts.h"

// The run the window makes of its fields' values (`typed`: the folders, the suffix, the
// filter, the boxes and the source census it shows), with its run log at `log_path`.
RunParams WindowRunParams(RunParams typed, const std::string& log_path);

// The window's checksum list lives at the root of the destination it sorted into, one
// list per destination, with paths relative to it: "cd DEST && xxhsum -c Trimagor.xxh3"
// checks every copy ever verified there.
inline constexpr char kChecksumsName[] = "Trimagor.xxh3";
std::string ChecksumsPathFor(const std::string& destination);

// What the window shows once a run is over.
struct OutcomeTexts {
  std::string closing_lines;  // for the progress list, "\n" between them
  std::string copied;         // "3 images copiées"
  std::string processed;      // "4 images traitées"
  std::string panel;          // " Terminé en ...", " Stoppé au bout de ..."
  std::string census;         // the destination's, once the run is over
  // For the run log's pane: the lines the run appended to the run log after its walk.
  std::vector<std::string> log_lines;
};

// `destination` as the field reads it (the flush failure names it), `log_path` the run
// log the window's runs append to.
OutcomeTexts TextsOfOutcome(const RunOutcome& outcome, const RunState& state,
                            const std::string& destination, const std::string& log_path);
