// SPDX-License-Identifier: GPL-3.0-or-later
// What the window shows of a run, without a window.
#include <gtest/gtest.h>

#include <cerrno>

#include "Platform.h"
#include "RunPresenter.h"

// Checks how a run's settings, outcome and events become what the window shows, on values built by
// hand and with no run started. Typed settings pass through WindowRunParams before a run, state
// and outcome through TextsOfOutcome after it, and events one by one through ProblemList, whose
// gathered problems ProblemsText then words. Whole strings are compared, so blanks, accents and
// line breaks count as much as the words.
TEST(RunPresenter, TheWindowsRunMakesItsDestinationAndListsChecksumsAtItsRoot) {
  RunParams typed;
  typed.source = "/src";
  typed.destination = "/photos";
  typed.keep_both = true;
  typed.verify = true;
  typed.source_census = "2 fichiers dans 0 dossiers";
  const RunParams params = WindowRunParams(typed, "/conf/Trimagor.log");
  EXPECT_EQ(params.source, "/src");
  EXPECT_TRUE(params.keep_both);
  EXPECT_EQ(params.source_census, "2 fichiers dans 0 dossiers");
  // A destination the user did not create is made by the run, never refused.
  EXPECT_TRUE(params.create_destination);
  EXPECT_FALSE(params.log_required);
  EXPECT_EQ(params.log_path, "/conf/Trimagor.log");
  // Nobody typed this path: it is derived from the destination because verify is on.
  EXPECT_EQ(params.checksums_path, "/photos/Trimagor.xxh3");

  typed.verify = false;
  // Only verify differs from the first call, so it alone decides whether there is a list; an empty
  // path stands for none.
  EXPECT_EQ(WindowRunParams(typed, "/conf/Trimagor.log").checksums_path, "");
}

TEST(RunPresenter, EachDestinationHasItsOwnChecksumList) {
  // A destination with or without its final slash must give the same list, and a blank in a folder
  // name passes through unescaped.
  for (const auto& [destination, list] :
       {std::pair{"/a", "/a/Trimagor.xxh3"}, std::pair{"/a/", "/a/Trimagor.xxh3"},
        std::pair{"/mnt/card b", "/mnt/card b/Trimagor.xxh3"}})
    EXPECT_EQ(ChecksumsPathFor(destination), list) << destination;
}

TEST(RunPresenter, AnOutcomeGivesTheClosingLinesCountersAndPanel) {
  RunState state;
  // The counts add up as in a real run: 2 copied, 1 failed and 1 already there make 4 processed.
  state.ProcessedCount = 4;
  state.CopiedCount = 2;
  state.FailedCount = 1;
  state.AlreadyThereCount = 1;
  // Sizes use units of 1000 and a decimal comma, so 1500 bytes read 1,5 ko.
  state.BytesCopied = 1500;
  RunOutcome outcome;
  // 7042 ms is 7 s and 42 ms; the milliseconds are not padded with zeros.
  outcome.elapsed_ms = 7042;
  outcome.census_after = "2 fichiers dans 1 dossiers";
  OutcomeTexts texts = TextsOfOutcome(outcome, state, "/dst", "/conf/Trimagor.log");
  EXPECT_EQ(texts.closing_lines, " 1 déjà présents, 1,5 ko copiés");
  EXPECT_EQ(texts.copied, "2 images copiées");
  EXPECT_EQ(texts.processed, "4 images traitées");
  EXPECT_EQ(texts.panel, " Terminé en  7s 42ms  (1 échec)");
  EXPECT_EQ(texts.census, "2 fichiers dans 1 dossiers");

  // Every write of the end that failed is named, in the order the run makes them.
  outcome.stopped = true;
  // Three different errors, so that each expected line can be matched to the one step that failed.
  outcome.flush_error = EIO;
  outcome.checksums_error = ENOSPC;
  outcome.log_error = EACCES;
  // This reason appears in neither text below: the panel only says, in fixed words, that capture
  // dates were given up.
  outcome.dates_given_up = "trop d'échecs";
  outcome.dates_unreadable = 3;
  texts = TextsOfOutcome(outcome, state, "/dst", "/conf/Trimagor.log");
  // Failed writes come first, then the counts, then the unreadable dates. The list's path is again
  // worked out from /dst, while the log's is the one passed in.
  EXPECT_EQ(texts.closing_lines,
            "  échec de l'écriture sur disque de /dst  (erreur d'entrée-sortie)\n"
            "  échec de l'écriture de la liste des sommes de contrôle /dst/Trimagor.xxh3  "
            "(plus de place sur le disque)\n"
            "  échec de l'écriture du journal /conf/Trimagor.log  (accès refusé)\n"
            " 1 déjà présents, 1,5 ko copiés\n"
            " 3 fichiers classés par la date du fichier, leur date de prise de vue illisible");
  EXPECT_EQ(texts.panel,
            " Stoppé au bout de  7s 42ms  (1 échec)  (dates de prise de vue abandonnées)");
}

// The problems are gathered from the walk's events in their order: each outcome is the
// file met just before it, and a date that could not be read takes the target of what
// became of its file.
TEST(RunProblems, EachFileNotCopiedAsAskedIsNamedWithItsReasonAndTarget) {
  using Kind = RunEvent::Kind;
  const ReaderFailure hung{ReaderFault::Hung, 0};
  // Files a and g leave no problem: one is copied, the other merely interrupted. File e fails with
  // its own source as target, so its line shows no arrow.
  const RunEvent events[] = {
      RunEvent::About(Kind::Met, "/s/a.jpg"),
      RunEvent::OfFile(Kind::Copied, 1, "/d/m/a.jpg"),
      RunEvent::About(Kind::Met, "/s/b.jpg"),
      RunEvent::OfFile(Kind::Conflict, 2, "/d/m/b.jpg"),
      RunEvent::About(Kind::Met, "/s/c.jpg"),
      RunEvent::OfFile(Kind::Failed, 3, "/d/m/c.jpg", platform::kCopyDiffers),
      RunEvent::About(Kind::Met, "/s/d:.jpg"),
      RunEvent::OfFile(Kind::Failed, 4, "/d/m/d:.jpg", platform::kNameRefused),
      RunEvent::About(Kind::Met, "/s/e.jpg"),
      RunEvent::OfFile(Kind::Failed, 5, "/s/e.jpg", EIO),
      RunEvent::About(Kind::Met, "/s/sub"),
      RunEvent::About(Kind::FolderUnreadable, "/s/sub", EACCES),
      RunEvent::About(Kind::Met, "/s/f.jpg"),
      // The file the reader gave up on: its target comes after the give-up.
      RunEvent::OfReader(Kind::DateUnreadable, "/s/f.jpg", hung),
      RunEvent::OfReader(Kind::DatesGivenUp, {}, hung, 5),
      RunEvent::OfFile(Kind::Copied, 6, "/d/m/f.jpg"),
      RunEvent::About(Kind::Met, "/s/g.jpg"),
      RunEvent::OfFile(Kind::Interrupted, 7, "/d/m/g.jpg"),
      RunEvent::About(Kind::Met, "/s/h.jpg"),
      RunEvent::OfFile(Kind::Copied, 8, "/d/m/h.jpg"),
      RunEvent::About(Kind::ChecksumLeftOut, "/d/m/h.jpg"),
      RunEvent::OfFile(Kind::DestinationFull, 12, {}),
  };
  // The list remembers the file last met, so events must be noted in walk order. The target of
  // f.jpg arrives two events after its unreadable date, with the give-up in between, and must
  // still complete the earlier entry.
  ProblemList list;
  for (const RunEvent& event : events) list.Note(event);
  // The 22 events leave nine lines, each closed by a line break, the last one included.
  EXPECT_EQ(ProblemsText(list.Problems()),
            "conflit : /s/b.jpg  ==> /d/m/b.jpg  (un fichier différent porte déjà ce nom)\n"
            "échec : /s/c.jpg  ==> /d/m/c.jpg  (copie différente de l'original à la relecture)\n"
            "échec : /s/d:.jpg  ==> /d/m/d:.jpg  (nom que ce support ne peut pas enregistrer)\n"
            "échec : /s/e.jpg  (erreur d'entrée-sortie)\n"
            "dossier illisible : /s/sub  (accès refusé)\n"
            "date illisible : /s/f.jpg  ==> /d/m/f.jpg  (le lecteur de dates ne répondait plus)\n"
            "dates de prise de vue abandonnées  (5 échecs de suite, le dernier : le lecteur de "
            "dates ne répondait plus)\n"
            "hors de la liste des sommes  ==> /d/m/h.jpg  (fin de ligne dans le nom)\n"
            "destination pleine  (12 fichiers restants non copiés)\n");
  // The button agrees in number, with a singular at 1.
  EXPECT_EQ(ProblemsButtonText(1), "1 problème : voir la liste");
  EXPECT_EQ(ProblemsButtonText(7), "7 problèmes : voir la liste");
}
