// SPDX-License-Identifier: GPL-3.0-or-later
// The process module on every system: stop signals, environment, current folder.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>

#include "Paths.h"
#include "Platform.h"

namespace {

void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
  ::_putenv_s(name, value);
#else
  ::setenv(name, value, 1);
#endif
}

// Each stop signal of the system sets the flag, and the process goes on.
TEST(Process, StopSignalsSetTheFlagInsteadOfEndingTheProcess) {
  std::atomic<bool> stop{false};
  platform::StopOnSignals(&stop);
#ifdef _WIN32
  const int signals[] = {SIGINT};  // the C library raises no SIGBREAK
#else
  const int signals[] = {SIGINT, SIGTERM};
#endif
  for (const int signal_number : signals) {
    stop = false;
    ASSERT_EQ(std::raise(signal_number), 0);
    EXPECT_TRUE(stop.load()) << signal_number;
#ifdef _WIN32
    platform::StopOnSignals(&stop);  // a handler of the C library serves once
#endif
  }
  for (const int signal_number : signals) std::signal(signal_number, SIG_DFL);
}

TEST(Process, EnvironmentGivesUtf8AndTellsUnsetFromEmpty) {
  SetVariable("TRIMAGOR_TEST_VARIABLE", "Photos de Zoé");
  EXPECT_EQ(platform::Environment("TRIMAGOR_TEST_VARIABLE"), "Photos de Zoé");
  EXPECT_FALSE(platform::Environment("TRIMAGOR_TEST_NEVER_SET").has_value());
}

TEST(Process, RelativePathsAreTakenFromTheCurrentFolder) {
  const std::string full = platform::FromCurrentFolder("photos");
  EXPECT_TRUE(IsAbsolute(full)) << full;
  EXPECT_TRUE(full.ends_with("photos")) << full;
  EXPECT_NE(full, "photos");
}

}  // namespace
