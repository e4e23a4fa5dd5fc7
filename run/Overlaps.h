// SPDX-License-Identifier: GPL-3.0-or-later
// Where the places of a run lie in one another. The source is never changed, and a run
// must not meet its own copies: a destination inside the source is stepped over by the
// walk, a source inside the destination is sorted as any other, unless it lies in one of
// the destination's month folders, where the copies would land in the source itself.
#pragma once

#include <string>

#include "RunDriver.h"

// Whether `path`, or the folder that would hold it, is `folder` or lies inside it.
bool LiesWithin(std::string path, const std::string& folder);

// The refusals about how the source, the destination, the checksum list and the run
// log the user asked for overlap.
Refusal CheckOverlaps(const RunParams& params);
