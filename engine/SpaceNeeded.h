// SPDX-License-Identifier: GPL-3.0-or-later
// Whether what a run would copy fits on the destination, known before the first copy.
#pragma once

#include <cstdint>
#include <string>

#include "Filter.h"

struct SpaceFigures {
  uint64_t needed = 0;  // the bytes the run would write, in the destination's blocks
  uint64_t free = 0;    // the bytes the destination's file system has free
  // False when the destination's file system gives no size: nothing is known then, and
  // the run is not held back (its copies still say when the disk is full).
  bool known = true;
  bool fits() const { return !known || needed <= free; }
};

// The room the files of `source` that `filter` accepts would take on the file system of
// `destination` (or of its nearest existing folder), each rounded up to its blocks
// (clusters), with the folders the run would make (the destination's own, the month
// folders "YYYY-MM-01 `suffix`" that the files' names or times call for), less the
// files that a month folder of the destination holds already under the same name and
// size. When the whole source file system would fit with room to spare, it is taken for
// the need and nothing is walked, unless `exact`. Returns 0 or the errno of the failure
// to learn the free space.
int EstimateSpace(const std::string& source, const std::string& destination,
                  const std::string& suffix, const FilterState& filter, bool exact,
                  SpaceFigures& figures);
