// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of a run where date helpers run (Linux): one helper per core, four at most.
#include <algorithm>
#include <thread>

#include "DateHelpers.h"
#include "DateReaders.h"

std::unique_ptr<MetadataReader> MakeMetadataReader() {
  const unsigned cores = std::thread::hardware_concurrency();
  const int helpers = static_cast<int>(std::clamp(cores, 1u, 4u));
  return std::make_unique<HelperDateReader>(platform::HelperPath("trimagor-dates"), helpers);
}
