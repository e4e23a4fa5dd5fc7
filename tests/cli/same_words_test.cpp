// SPDX-License-Identifier: GPL-3.0-or-later
// The window and the command line tell the same end of a run in the same words: each
// outcome goes through what the window shows (its presenter, its relay of the walk's
// lines) and through what the command line prints (its view of the walk, its summary
// and closing status).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "ClosingTexts.h"
#include "ConsoleView.h"
#include "Platform.h"
#include "RunPresenter.h"
#include "RunRelay.h"
#include "Summary.h"

namespace {

struct Ending {
  const char* name;
  bool stopped = false;
  int flush_error = 0;
  int32_t failed = 0;
  int32_t conflicts = 0;
  std::vector<RunEvent> events;
  // Words both front ends must say, exactly.
  std::vector<std::string> words;
};

// The run's counters at its end: three files met, one copied, and the ending's.
void Count(const Ending& ending, RunState& state) {
  state.ProcessedCount = 3;
  state.CopiedCount = 1;
  state.FailedCount = ending.failed;
  state.ConflictCount = ending.conflicts;
}

// An outcome as the run driver makes it, its run-log lines included.
RunOutcome Outcome(const Ending& ending, const RunState& state) {
  RunOutcome outcome;
  outcome.stopped = ending.stopped;
  outcome.elapsed_ms = 3005;
  outcome.flush_error = ending.flush_error;
  outcome.census_after = "3 fichiers dans 1 dossiers";
  RunEnd end;
  end.census_after = outcome.census_after;
  end.stopped = outcome.stopped;
  end.elapsed_ms = outcome.elapsed_ms;
  outcome.closing_lines = LogClosingLines(state, end);
  return outcome;
}

// What a stream written by the test holds.
std::string Contents(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  return text;
}

// Everything the window shows of the run: the walk's lines, the closing lines, the
// counters, the status panel and the run log's pane.
std::string WindowWords(const Ending& ending) {
  RunState state;
  Count(ending, state);
  FilterState filter;
  RunRelay relay("tel= oppo", filter);
  for (const RunEvent& event : ending.events) relay.Tell(event);
  const OutcomeTexts texts =
      TextsOfOutcome(Outcome(ending, state), state, "/dst", "/conf/Trimagor.log");
  std::string words = relay.Take().lines + "\n" + texts.closing_lines + "\n" + texts.copied +
                      "\n" + texts.processed + "\n" + texts.panel + "\n";
  for (const std::string& line : texts.log_lines) words += line + "\n";
  return words;
}

// Everything the command line prints of the run, both streams, at its default output.
std::string CommandLineWords(const Ending& ending) {
  RunState state;
  Count(ending, state);
  const RunOutcome outcome = Outcome(ending, state);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  CliOptions options;
  options.destination = "/dst";
  options.log_path = "/conf/Trimagor.log";
  ConsoleView view(state, options.suffix, options.output, out, err, nullptr);
  for (const RunEvent& event : ending.events) view.Tell(event);
  FilterState filter;
  PrintSummary(out, err, state, filter, options, outcome);
  ClosingStatus(err, state, outcome, options, false);
  const std::string words = Contents(out) + Contents(err);
  std::fclose(out);
  std::fclose(err);
  return words;
}

std::vector<Ending> Endings() {
  using Kind = RunEvent::Kind;
  // The events hold views of their paths: these outlive them.
  static constexpr char kB[] = "/dst/2026-03-01 tel= oppo/b.jpg";
  static constexpr char kC[] = "/dst/2026-03-01 tel= oppo/c.jpg";
  std::vector<Ending> endings(4);
  endings[0] = {"stopped", true, 0, 0, 0, {},
                {"Stoppé au bout de  3s 5ms", "1 images copiées", "3 images traitées"}};
  endings[1] = {"flush failure", false, EIO, 0, 0, {},
                {"échec de l'écriture sur disque de /dst  (erreur d'entrée-sortie)",
                 "Terminé en  3s 5ms"}};
  endings[2] = {"conflicts", false, 0, 0, 2,
                {RunEvent::OfFile(Kind::Conflict, 2, kB), RunEvent::OfFile(Kind::Conflict, 3, kC)},
                {"  conflit 2  ==> /dst/2026-03-01 tel= oppo/b.jpg  (un fichier différent porte "
                 "déjà ce nom)",
                 "2 fichiers en conflit"}};
  endings[3] = {"verify failure", false, 0, 1, 0,
                {RunEvent::OfFile(Kind::Failed, 2, kB, platform::kCopyDiffers)},
                {"  échec 2  ==> /dst/2026-03-01 tel= oppo/b.jpg  (copie différente de "
                 "l'original à la relecture)",
                 "1 fichiers en échec"}};
  return endings;
}

}  // namespace

TEST(SameWords, EachEndingIsToldAlikeByTheWindowAndTheCommandLine) {
  for (const Ending& ending : Endings()) {
    const std::string window = WindowWords(ending);
    const std::string command_line = CommandLineWords(ending);
    for (const std::string& words : ending.words) {
      EXPECT_NE(window.find(words), std::string::npos)
          << ending.name << ": the window does not say \"" << words << "\"\n" << window;
      EXPECT_NE(command_line.find(words), std::string::npos)
          << ending.name << ": the command line does not say \"" << words << "\"\n"
          << command_line;
    }
  }
}
