// SPDX-License-Identifier: GPL-3.0-or-later
// A walk on its own thread and what it tells the window through the relay.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "BackgroundRun.h"
#include "RunRelay.h"
#include "whole_run.h"

TEST(RunRelay, EditsReachTheWalkOnlyAtItsNextPump) {
  FilterState walk_filter;
  ParseFilter("jpg", walk_filter);
  RunRelay relay("a", walk_filter);
  ASSERT_TRUE(walk_filter.AddExtension("png", &relay));

  relay.SetSuffix("b");
  relay.SetFilterText("png, gif");
  EXPECT_EQ(relay.SuffixText(), "a");
  EXPECT_EQ(walk_filter.Entries, std::vector<std::string>{"jpg"});

  relay.PumpEvents();
  EXPECT_EQ(relay.SuffixText(), "b");
  EXPECT_EQ(walk_filter.Entries, (std::vector<std::string>{"png", "gif"}));
  EXPECT_FALSE(walk_filter.AcceptAll);
  // The extensions the walk met so far stay listed.
  EXPECT_EQ(walk_filter.Extensions(), std::vector<std::string>{"png"});
}

TEST(RunRelay, TakeGivesEachLineOnceAndTheLastCounts) {
  FilterState walk_filter;
  RunRelay relay("", walk_filter);
  relay.Tell(RunEvent::About(RunEvent::Kind::Met, "one"));
  relay.Tell(RunEvent::About(RunEvent::Kind::FolderLoop, "two"));
  relay.ShowProcessed(2);
  relay.ShowCopied(1);
  relay.ExtensionAdded("jpg", 0);
  relay.ExtensionAdded("avi", 0);

  RunRelay::Report first = relay.Take();
  EXPECT_EQ(first.lines, "SourceFile = one\n  ignoré (boucle) two");
  EXPECT_EQ(first.processed, 2);
  EXPECT_EQ(first.copied, 1);
  ASSERT_EQ(first.extensions.size(), 2u);
  EXPECT_EQ(first.extensions[1].first, "avi");

  const RunRelay::Report second = relay.Take();
  EXPECT_EQ(second.lines, "");
  EXPECT_TRUE(second.extensions.empty());
  EXPECT_EQ(second.processed, 2);
  EXPECT_EQ(second.copied, 1);
}

// The window takes while the walk adds: every line comes once, in the walk's order.
TEST(RunRelay, LinesTakenDuringTheWalkArriveOnceInOrder) {
  FilterState walk_filter;
  RunRelay relay("", walk_filter);
  std::string expected;
  for (int i = 0; i < 20000; ++i)
    expected += (i == 0 ? "SourceFile = " : "\nSourceFile = ") + std::to_string(i);
  std::atomic<bool> done{false};
  std::thread walk([&] {
    for (int i = 0; i < 20000; ++i)
      relay.Tell(RunEvent::About(RunEvent::Kind::Met, std::to_string(i)));
    done = true;
  });
  std::string got;
  for (bool last = false; !last;) {
    last = done;
    const std::string lines = relay.Take().lines;
    if (lines.empty()) continue;
    if (!got.empty()) got += '\n';
    got += lines;
  }
  walk.join();
  EXPECT_EQ(got, expected);
}

TEST(BackgroundRun, WalksAndFinishesOnAThreadOfItsOwn) {
  TempDir dir;
  WriteFile(dir / "src/2026-03-15 a.jpg", "a");
  WriteFile(dir / "src/2026-04-15 b.jpg", "bb");
  RunState state;
  FilterState filter;
  ParseFilter("", filter);
  BackgroundRun run(WholeRunParams(dir / "src", dir / "dst"), state, filter, "x");
  ASSERT_FALSE(run.Driver().Start());
  std::thread::id ended_on;
  run.Launch([&] { ended_on = std::this_thread::get_id(); });
  const RunOutcome outcome = run.Join();

  EXPECT_NE(ended_on, std::thread::id());
  EXPECT_NE(ended_on, std::this_thread::get_id());
  EXPECT_EQ(outcome.census_after, "2 fichiers dans 2 dossiers");
  EXPECT_TRUE(Exists(dir / "dst/2026-04-01 x/2026-04-15 b.jpg"));
  EXPECT_EQ(state.CopiedCount, 2);
  EXPECT_EQ(run.WalkFilter().Extensions(), std::vector<std::string>{"jpg"});
  const RunRelay::Report report = run.Relay().Take();
  EXPECT_EQ(report.copied, 2);
  EXPECT_NE(report.lines.find("2026-03-15 a.jpg"), std::string::npos);
}

// The walk goes on the preparation's thread: what the preparation started there (a date
// helper, which the system ends with the thread that started it) lasts through the walk.
// A run given up after its preparation walks nowhere.
TEST(BackgroundRun, WalksOnThePreparationsThreadOrNotAtAll) {
  TempDir dir;
  WriteFile(dir / "src/2026-03-15 a.jpg", "a");
  RunState state;
  FilterState filter;
  ParseFilter("", filter);
  std::thread::id prepared_on, ended_on;
  {
    BackgroundRun run(WholeRunParams(dir / "src", dir / "dst"), state, filter, "x");
    run.Prepare([&] { prepared_on = std::this_thread::get_id(); });
    ASSERT_FALSE(run.Prepared().refusal);
    run.Launch([&] { ended_on = std::this_thread::get_id(); });
    EXPECT_EQ(run.Join().census_after, "1 fichiers dans 1 dossiers");
  }
  EXPECT_NE(prepared_on, std::this_thread::get_id());
  EXPECT_EQ(ended_on, prepared_on);

  {
    BackgroundRun run(WholeRunParams(dir / "src", dir / "again"), state, filter, "x");
    run.Prepare([] {});
    ASSERT_FALSE(run.Prepared().refusal);
  }
  EXPECT_FALSE(Exists(dir / "again/2026-03-01 x"));
}

// A run dropped while its walk goes (the window destroyed) stops and is waited for.
TEST(BackgroundRun, DroppedWhileWalkingStopsAndWaits) {
  TempDir dir;
  for (int i = 0; i < 200; ++i) WriteFile(dir / ("src/" + std::to_string(i) + ".jpg"), "a");
  RunState state;
  FilterState filter;
  std::atomic<bool> ended{false};
  {
    BackgroundRun run(WholeRunParams(dir / "src", dir / "dst"), state, filter, "x");
    ASSERT_FALSE(run.Driver().Start());
    run.Launch([&] { ended = true; });
  }
  EXPECT_TRUE(ended);
  EXPECT_TRUE(state.StopRequested);
}
