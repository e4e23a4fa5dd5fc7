// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunTexts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "Platform.h"

// Pins the exact wording of a run's texts: log lines, closing panel, counters, sizes, progress
// lines, reader faults and the window's questions. Each function is called directly with hand-made
// values and its whole result compared, so a changed blank or bracket fails a test. Where a text
// has several forms, a table pairs each input with its expected words.
TEST(RunLogLines, HaveTheirExactBlanks) {
  // The date takes 19 characters and 17 blanks follow, so the filter starts after 36 characters.
  EXPECT_EQ(LogStartLine("15/03/2026 10:11:12", "jpg"),
            "15/03/2026 10:11:12" + std::string(17, ' ') + "jpg");
  // The source and destination lines share an indent of 15 blanks, which sets them apart from the
  // dated line above them in the log.
  EXPECT_EQ(LogSourceLine("/src", "4 fichiers dans 2 dossiers"),
            std::string(15, ' ') + "de </src>  4 fichiers dans 2 dossiers");
  EXPECT_EQ(LogDestinationLine("/dst", "0 fichiers dans 0 dossiers"),
            std::string(15, ' ') + "vers </dst>  0 fichiers dans 0 dossiers");
  // The number of copied files comes from the second argument; the census text is placed as it was
  // given.
  EXPECT_EQ(LogResultLine("3 fichiers dans 2 dossiers", 3),
            std::string(39, ' ') + "---> 3 fichiers dans 2 dossiers   = 3 fichiers copiés");
  // The same 39 blanks as in the result line put both arrows in one column.
  EXPECT_EQ(LogFailureLine(2), std::string(39, ' ') + "---> 2 fichiers en échec");
}

TEST(RunTexts, PanelCountsFailuresAndConflictsInWords) {
  struct Case {
    bool stopped;
    int32_t failed;
    int32_t conflicts;
    const char* text;
  };
  // A count of zero is left out, and with both at zero the brackets go too. When both are present,
  // failures come before conflicts, and each word takes its plural on its own count.
  for (const Case& c :
       {Case{false, 0, 0, " Terminé en  7s 42ms"}, Case{true, 0, 0, " Stoppé au bout de  7s 42ms"},
        Case{false, 1, 0, " Terminé en  7s 42ms  (1 échec)"},
        Case{false, 0, 1, " Terminé en  7s 42ms  (1 conflit)"},
        Case{true, 2, 3, " Stoppé au bout de  7s 42ms  (2 échecs, 3 conflits)"}}) {
    EXPECT_EQ(PanelText(c.stopped, 7042, c.failed, c.conflicts), c.text);
  }
  // Under one second the seconds are dropped altogether: 250 gives 250ms, not 0s 250ms.
  EXPECT_EQ(EndText(false, 250), "Terminé en 250ms");  // the command line's, without a blank
  // Unlike the panel, these counters keep the plural whatever the number, even for 1; the log's
  // conflict line below does the same.
  EXPECT_EQ(CopiedText(1) + "|" + ProcessedText(0) + "|" + ToCopyText(2),
            "1 images copiées|0 images traitées|2 images à copier");
  EXPECT_EQ(LogConflictLine(1), std::string(39, ' ') + "---> 1 fichiers en conflit");
}

TEST(RunTexts, SizesReadAsAFrenchFileManagerShowsThem) {
  // The cases sit on the edges of the rule. Units change at each factor of 1000, one decimal is
  // shown below 100 and none from there on. Digits are cut, not rounded: 99 999 999 stays 99,9 Mo
  // rather than becoming 100 Mo, and 999 999 999 stays 999 Mo rather than 1,0 Go. The largest
  // 64-bit value must still find a unit.
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0 octets"},           {999, "999 octets"},
      {1000, "1,0 ko"},          {12'345'678, "12,3 Mo"},
      {99'999'999, "99,9 Mo"},   {123'456'789, "123 Mo"},
      {999'999'999, "999 Mo"},   {250'000'000'000, "250 Go"},
      {UINT64_MAX, "18,4 Eo"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(SizeText(bytes), text) << bytes;
  EXPECT_EQ(ClosingCountsText(21, 1'500, false), "21 déjà présents, 1,5 ko copiés");
  // Here the line ends after the files already there, with no comma and no copied size.
  EXPECT_EQ(ClosingCountsText(21, 0, true), "21 déjà présents");
}

// What the walk reports reads as the lines users and their scripts have always read,
// blanks and brackets included; a path is shown on one line.
TEST(RunTexts, EachEventReadsAsItsProgressLine) {
  using Kind = RunEvent::Kind;
  RunEvent dated = RunEvent::OfFile(Kind::Copied, 4, "/d/2026-03-01 x/v.mp4");
  // The origin is worded only when this flag is set: copy 3 in the table leaves it unset and its
  // line has no bracket.
  dated.says_origin = true;
  dated.origin = DateOrigin::Video;
  RunEvent forecast = RunEvent::OfFile(Kind::WouldCopy, 5, "/d/m/a.jpg");
  forecast.says_origin = true;
  forecast.origin = DateOrigin::FileTime;
  RunEvent unreadable = RunEvent::About(Kind::DateUnreadable, "/s/b.jpg");
  unreadable.fault = {ReaderFault::Hung};
  RunEvent given_up = RunEvent::About(Kind::DatesGivenUp, {});
  given_up.number = 5;
  given_up.fault = {ReaderFault::Nonsense};
  // Copied before the changes below, so given_up keeps its 5 failures in a row. With among set,
  // the same kind of event reads as a proportion instead: 21 failures out of 41 files read.
  RunEvent given_up_among = given_up;
  given_up_among.number = 21;
  given_up_among.among = 41;
  // A line break inside a path is shown as a backslash and an n, which keeps each event on one
  // line for whoever reads the list line by line. A forecast has its own words but gives the same
  // reason as the real outcome.
  const std::pair<RunEvent, const char*> cases[] = {
      {RunEvent::About(Kind::Met, "/s/a\nb.jpg"), "SourceFile = /s/a\\nb.jpg"},
      {RunEvent::OfFile(Kind::Copied, 3, "/d/m/a.jpg"), "  copie 3  ==> /d/m/a.jpg"},
      {dated, "  copie 4  ==> /d/2026-03-01 x/v.mp4  (vidéo)"},
      {forecast, "  copierait 5  ==> /d/m/a.jpg  (date du fichier)"},
      {RunEvent::OfFile(Kind::AlreadyThere, 6, "/d/m/a.jpg"),
       "  déjà présent 6  ==> /d/m/a.jpg  (le même fichier y est déjà)"},
      {RunEvent::OfFile(Kind::SortedElsewhere, 7, "/d/n/a.jpg"), "  déjà trié 7  ==> /d/n/a.jpg"},
      {RunEvent::OfFile(Kind::Conflict, 8, "/d/m/a.jpg"),
       "  conflit 8  ==> /d/m/a.jpg  (un fichier différent porte déjà ce nom)"},
      {RunEvent::OfFile(Kind::WouldConflict, 8, "/d/m/a.jpg"),
       "  conflit prévu 8  ==> /d/m/a.jpg  (un fichier différent porte déjà ce nom)"},
      {RunEvent::OfFile(Kind::Failed, 9, "/d/m/a.jpg", ENOSPC),
       "  échec 9  ==> /d/m/a.jpg  (plus de place sur le disque)"},
      {RunEvent::OfFile(Kind::WouldFail, 9, "/d/m/a.jpg", platform::kFolderInTheWay),
       "  échec prévu 9  ==> /d/m/a.jpg  (un dossier porte déjà ce nom)"},
      {RunEvent::OfFile(Kind::Interrupted, 10, "/d/m/a.jpg"), "  interrompue 10  ==> /d/m/a.jpg"},
      {RunEvent::About(Kind::FolderUnreadable, "/s/x", EACCES), "  illisible /s/x  (accès refusé)"},
      {RunEvent::About(Kind::FolderLoop, "/s/x"), "  ignoré (boucle) /s/x"},
      {RunEvent::About(Kind::FolderWalkedBefore, "/s/x"), "  ignoré (déjà parcouru) /s/x"},
      {RunEvent::About(Kind::SpecialFile, "/s/fifo"), "  ignoré (fichier spécial) /s/fifo"},
      {unreadable, "  date illisible /s/b.jpg  (le lecteur de dates ne répondait plus)"},
      {given_up, "  lecture des dates abandonnée  (5 échecs de suite, le dernier : réponse "
                 "incohérente du lecteur de dates)"},
      {given_up_among, "  lecture des dates abandonnée  (21 échecs sur 41 fichiers lus, le "
                       "dernier : réponse incohérente du lecteur de dates)"},
  };
  for (const auto& [event, line] : cases) EXPECT_EQ(EventLine(event), line);
}

TEST(RunTexts, EachReaderFaultHasItsWords) {
  // Only the reader that cannot start carries a system error, and that error is worded after the
  // colon. No fault gives an empty text.
  const std::pair<ReaderFailure, const char*> cases[] = {
      {{ReaderFault::None}, ""},
      {{ReaderFault::CannotStart, ENOENT}, "lecteur de dates impossible à lancer : introuvable"},
      {{ReaderFault::StoppedAtStart},
       "lecteur de dates impossible à lancer : arrêté dès son démarrage"},
      {{ReaderFault::NotReady}, "lecteur de dates impossible à lancer : ne répondait pas"},
      {{ReaderFault::Nonsense}, "réponse incohérente du lecteur de dates"},
      {{ReaderFault::StoppedOnFile}, "le lecteur de dates s'est arrêté sur ce fichier"},
      {{ReaderFault::Hung}, "le lecteur de dates ne répondait plus"},
      {{ReaderFault::GivenUp}, "lecture des dates abandonnée"},
  };
  for (const auto& [failure, words] : cases) EXPECT_EQ(ReaderFaultText(failure), words);
  // An empty value gives an empty text, not a sentence with blanks in it.
  EXPECT_EQ(GivenUpText({}), "");
}

// The window's questions, the paths given with the system's separators: the same bytes
// whatever they hold, the month folder it shows made from the destination as given.
TEST(QuestionTexts, TheRunQuestionNamesBothFoldersAndAMonthFolder) {
  // The last line is an example folder: the destination as given, a fixed sample month, a blank,
  // then the suffix. The accented letter checks that bytes outside ASCII come through unchanged.
  EXPECT_EQ(RunQuestionText("/card/DCIM", "/mnt/photos é", "tel= oppo"),
            " Copier les images du répertoire" + std::string(69, ' ') +
                "\n\n </card/DCIM>\n\n vers le répertoire\n\n </mnt/photos é>\n\n   dans des "
                "sous répertoires de type \n\n/mnt/photos é/2026-03-01 tel= oppo");
  // With no suffix the blank after the month stays, so the text ends in a blank. Relative folder
  // names are shown as they are, not made absolute.
  EXPECT_EQ(RunQuestionText("a", "b", ""), " Copier les images du répertoire" +
                                               std::string(69, ' ') +
                                               "\n\n <a>\n\n vers le répertoire\n\n <b>\n\n   "
                                               "dans des sous répertoires de type \n\nb/2026-03-01 ");
}

TEST(QuestionTexts, TheOtherDiskQuestionNamesTheDestination) {
  // The folder stands alone between blank lines, in the same angle brackets as in the run
  // question.
  EXPECT_EQ(OtherDiskQuestionText("/media/card"),
            " Le répertoire\n\n </media/card>\n\n n'est plus sur le disque du dernier tri.\n\n"
            " Trier quand même vers ce disque ?");
}
