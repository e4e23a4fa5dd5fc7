// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a run's end beyond its counts: the options it ran with, where its
// checksums went, how it ended early; for the run log and the command line's summary.
#pragma once

#include <string>
#include <string_view>

// 39 blanks, "---> " and `text`: a line of the run log after the run's line.
std::string LogArrowLine(std::string_view text);

// The options a run took beyond the default run.
struct OptionsUsed {
  bool verify = false;
  bool capture_dates = false;
  bool keep_both = false;
  bool skip_sorted = false;
};

// "copies vérifiées, dates de prise de vue, garder les deux, déjà triées non recopiées",
// each only when taken; empty for the default run.
std::string OptionsText(const OptionsUsed& options);

// "sommes de contrôle ajoutées à <LIST>": where a verified run's checksum list went.
std::string ChecksumsWrittenText(std::string_view list);

// "dossier destination dans la source : non parcouru", at the end of a run whose walk
// stepped over the destination.
std::string DestinationNotWalkedText();
