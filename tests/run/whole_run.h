// SPDX-License-Identifier: GPL-3.0-or-later
// One whole run, as the front ends make it: start, walk, finish.
#pragma once

#include <gtest/gtest.h>

#include "RunDriver.h"
#include "test_support.h"

// RunParams for `source` into `destination` with the suffix every test uses, all files.
inline RunParams WholeRunParams(const std::string& source, const std::string& destination) {
  RunParams params;
  params.source = source;
  params.destination = destination;
  params.suffix = "tel= oppo";
  params.filter_text = "*.*";
  params.create_destination = true;
  return params;
}

// The view reads the suffix for every file, as the window's field is: it gets the run's.
inline void WholeRun(const RunParams& params, RunState& state, RecordingView& view) {
  view.suffix = params.suffix;
  FilterState filter;
  ParseFilter("", filter);
  RunDriver run(params, state, filter, view);
  ASSERT_FALSE(run.Start());
  run.Walk();
  run.Finish();
}
