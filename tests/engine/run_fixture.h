// SPDX-License-Identifier: GPL-3.0-or-later
// A source and a destination in a fresh temporary folder, for tests of whole runs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

// Where a photo of March 2026 goes with the window's first suffix.
inline const std::string kMarch = "2026-03-01 tel= oppo";

class RunFixture : public ::testing::Test {
 protected:
  // Takes away whatever fault hook a test sets, however it ends.
  platform::ScopedFaultHook faults_{nullptr};
  TempDir tmp;
  std::string src = tmp / "src";
  std::string dst = tmp / "dst";
  std::string month = dst + "/" + kMarch;
};

// A sorter whose view says which files are there already.
struct SayingSorter : Sorter {
  SayingSorter() { view.says_already_there = true; }
};
