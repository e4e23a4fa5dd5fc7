// SPDX-License-Identifier: GPL-3.0-or-later
// What the window shows of a run, without a window.
#include <gtest/gtest.h>

#include <cerrno>

#include "RunPresenter.h"

TEST(RunPresenter, TheWindowsRunMakesItsDestinationAndListsChecksumsBesideTheLog) {
  RunParams typed;
  typed.source = "/src";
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
  EXPECT_EQ(params.checksums_path, "/conf/Trimagor.xxh3");

  typed.verify = false;
  EXPECT_EQ(WindowRunParams(typed, "/conf/Trimagor.log").checksums_path, "");
}

TEST(RunPresenter, TheChecksumListTakesTheLogsName) {
  for (const auto& [log, list] :
       {std::pair{"/a/Trimagor.log", "/a/Trimagor.xxh3"},
        std::pair{"/a/journal", "/a/journal.xxh3"}, std::pair{"/a/x.log.txt", "/a/x.log.txt.xxh3"}})
    EXPECT_EQ(ChecksumsPathFor(log), list) << log;
}

TEST(RunPresenter, AnOutcomeGivesTheClosingLinesCountersAndPanel) {
  RunState state;
  state.ProcessedCount = 4;
  state.CopiedCount = 2;
  state.FailedCount = 1;
  state.AlreadyThereCount = 1;
  state.BytesCopied = 1500;
  RunOutcome outcome;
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
  outcome.flush_error = EIO;
  outcome.checksums_error = ENOSPC;
  outcome.log_error = EACCES;
  outcome.dates_given_up = "trop d'échecs";
  outcome.dates_unreadable = 3;
  texts = TextsOfOutcome(outcome, state, "/dst", "/conf/Trimagor.log");
  EXPECT_EQ(texts.closing_lines,
            "  échec de l'écriture sur disque de /dst  (erreur d'entrée-sortie)\n"
            "  échec de l'écriture de la liste des sommes de contrôle /conf/Trimagor.xxh3  "
            "(plus de place sur le disque)\n"
            "  échec de l'écriture du journal /conf/Trimagor.log  (accès refusé)\n"
            " 1 déjà présents, 1,5 ko copiés\n"
            " 3 fichiers classés par la date du fichier, leur date de prise de vue illisible");
  EXPECT_EQ(texts.panel,
            " Stoppé au bout de  7s 42ms  (1 échec)  (dates de prise de vue abandonnées)");
}
