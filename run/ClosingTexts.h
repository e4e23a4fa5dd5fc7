// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a run's end beyond its counts: the run log's closing lines, the options
// it ran with, where its checksums went, a write at the end that failed; for the run
// log, the window and the command line's summary.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SortWalk.h"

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

// A write of the run's end: the flush of the copies to the destination's disk, the
// checksum list, the run log.
enum class EndWrite : uint8_t { Flush, Checksums, Log };
// "échec de l'écriture sur disque de PATH  (reason)", "... de la liste des sommes de
// contrôle PATH  (reason)", "... du journal PATH  (reason)": the same words in the
// window's list and on the command line's error stream.
std::string EndWriteFailedText(EndWrite what, std::string_view path, int error);

// What the run log's closing lines tell beyond the counters of `RunState`.
struct RunEnd {
  std::string census_after;  // the destination census once the run is over
  bool stopped = false;
  uint32_t elapsed_ms = 0;
  std::string dates_given_up;  // why capture dates stopped being read, if they did
  int32_t dates_unreadable = 0;
  OptionsUsed options;
  std::string checksums_list;  // where the run's checksums went; empty when none did
};

// The run log's lines after the walk, but the empty one that ends the entry: the run's
// line, then what went wrong, a stop, the options and the checksum list.
std::vector<std::string> LogClosingLines(const RunState& state, const RunEnd& end);
