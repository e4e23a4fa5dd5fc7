// SPDX-License-Identifier: GPL-3.0-or-later
// A run's words in English: the main outcomes' lines, the status panel, the refusals and
// the run log, as an English-speaking user reads them, with the French lines' structure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ClosingTexts.h"
#include "Language.h"
#include "Platform.h"
#include "ProblemTexts.h"
#include "ReasonTexts.h"
#include "RunLog.h"
#include "RunTexts.h"
#include "whole_run.h"

namespace {

// English for as long as it lives, French again after, whatever the test does.
class InEnglish {
 public:
  // The language is one setting shared by the whole program, not a value handed to each text
  // function, so a text built before this line runs comes out in French.
  InEnglish() { SetLanguage(Language::English); }
  // Sets French rather than the language found at construction. An inner guard ending inside an
  // outer one would therefore leave the rest of the outer scope in French.
  ~InEnglish() { SetLanguage(Language::French); }
  // A copy would switch back to French at its own end, while the first guard is still meant to
  // hold.
  InEnglish(const InEnglish&) = delete;
  InEnglish& operator=(const InEnglish&) = delete;
};

// Takes the event by value and hands back the changed copy. The origin goes together with its
// flag; the two cases built through here expect it as the closing "(exif)" or "(file date)".
RunEvent Dated(RunEvent event, DateOrigin origin) {
  event.says_origin = true;
  event.origin = origin;
  return event;
}

TEST(EnglishTexts, EachOutcomeReadsAsItsFrenchLineDoesInEnglish) {
  using Kind = RunEvent::Kind;
  // These two events are built before the guard below. That does no harm, because the words are
  // chosen when EventLine is called, and the events carry a kind, paths, counts and codes.
  RunEvent unreadable = RunEvent::About(Kind::DateUnreadable, "/s/b.jpg");
  unreadable.fault = {ReaderFault::Hung};
  RunEvent given_up = RunEvent::About(Kind::DatesGivenUp, {});
  // The two counts fill one sentence: 21 of 41 becomes "21 failures out of 41 files read", and the
  // fault then gives the reason for the last failure.
  given_up.number = 21;
  given_up.among = 41;
  given_up.fault = {ReaderFault::Nonsense};
  const InEnglish english;
  const std::pair<RunEvent, const char*> cases[] = {
      {Dated(RunEvent::OfFile(Kind::Copied, 3, "/d/m/a.jpg"), DateOrigin::Exif),
       "  copy 3  ==> /d/m/a.jpg  (exif)"},
      {Dated(RunEvent::OfFile(Kind::WouldCopy, 4, "/d/m/v.mp4"), DateOrigin::FileTime),
       "  would copy 4  ==> /d/m/v.mp4  (file date)"},
      {RunEvent::OfFile(Kind::AlreadyThere, 6, "/d/m/a.jpg"),
       "  already there 6  ==> /d/m/a.jpg  (the same file is already there)"},
      {RunEvent::OfFile(Kind::Conflict, 8, "/d/m/a.jpg"),
       "  conflict 8  ==> /d/m/a.jpg  (a different file already has this name)"},
      {RunEvent::OfFile(Kind::Failed, 9, "/d/m/a.jpg", ENOSPC),
       "  failed 9  ==> /d/m/a.jpg  (no space left on the disk)"},
      {RunEvent::OfFile(Kind::WouldFail, 9, "/d/m/a.jpg", platform::kFolderInTheWay),
       "  would fail 9  ==> /d/m/a.jpg  (a folder already has this name)"},
      {RunEvent::OfFile(Kind::Interrupted, 10, "/d/m/a.jpg"), "  interrupted 10  ==> /d/m/a.jpg"},
      {RunEvent::About(Kind::FolderUnreadable, "/s/x", EACCES),
       "  unreadable /s/x  (access denied)"},
      {RunEvent::About(Kind::FolderLoop, "/s/x"), "  skipped (loop) /s/x"},
      {unreadable, "  unreadable date /s/b.jpg  (the date reader stopped answering)"},
      {given_up,
       "  date reading given up  (21 failures out of 41 files read, the last: nonsense "
       "answer from the date reader)"},
  };
  for (const auto& [event, line] : cases) EXPECT_EQ(EventLine(event), line);
  RunProblem conflict;
  conflict.kind = Kind::Conflict;
  conflict.source = "/s/a.jpg";
  conflict.target = "/d/m/a.jpg";
  RunProblem full;
  full.kind = Kind::DestinationFull;
  full.failures = 12;
  // Each problem takes a line of its own, closed by a newline, the last one included. The full
  // destination names no file, only how many were left: 12 here.
  EXPECT_EQ(ProblemsText({conflict, full}),
            "conflict: /s/a.jpg  ==> /d/m/a.jpg  (a different file already has this name)\n"
            "destination full  (12 remaining files not copied)\n");
  // A fault may carry a system error code beside its kind; ENOENT then supplies the ending "not
  // found".
  EXPECT_EQ(ReaderFaultText({ReaderFault::CannotStart, ENOENT}),
            "the date reader could not be started: not found");
  EXPECT_EQ(WriteFailureText(EFBIG), "file too big to be read back whole");
}

TEST(EnglishTexts, RefusalsAndQuestionsReadInEnglish) {
  // Must come before the table: here the texts are made while the table is being filled, unlike
  // the events above, which become text in the loop.
  const InEnglish english;
  const std::pair<std::string, const char*> cases[] = {
      {ProblemText(SourceUnreachableText("/card", ENOENT)),
       "Problem: source folder </card>: not found"},
      {ProblemText(SameFolderText()), "Problem: Source and Destination are the same"},
      {ProblemText(NoRoomText(1'200'000'000, 800'000'000)),
       "Problem: not enough space: 1.2 GB to copy, 800 MB free on the destination"},
      {CannotCreateDestinationText("/mnt/x", EROFS),
       "cannot create the destination folder </mnt/x> (read-only drive)"},
      {NoDateReaderText(ReaderFaultText({ReaderFault::NotReady})),
       "capture dates cannot be read (the date reader could not be started: it did not answer)"},
      {OtherDiskQuestionText("/media/card"),
       " The folder\n\n </media/card>\n\n is no longer on the disk of the last sort.\n\n Sort to "
       "this disk anyway?"},
  };
  for (const auto& [text, english_text] : cases) EXPECT_EQ(text, english_text);
}

TEST(EnglishTexts, CountsSizesAndTheStatusPanelTakeTheEnglishFormsAndDecimalPoint) {
  const InEnglish english;
  // Durations are split from milliseconds: 7042 gives 7s and 42ms, 185000 gives 3min and 5s, and
  // the padding keeps the panel's width. Sizes go by thousands with three digits at most:
  // 12'345'678 shows as 12.3 MB but 123'456'789 as 123 MB. Zero takes the plural, as in "0 images
  // to copy".
  const std::pair<std::string, const char*> cases[] = {
      {PanelText(false, 7042, 1, 0), " Done in  7s 42ms  (1 failure)"},
      {PanelText(true, 185'000, 2, 1), " Stopped after 3min  5s  (2 failures, 1 conflict)"},
      {EndText(false, 250), "Done in 250ms"},
      {CopiedText(1) + "|" + ProcessedText(2) + "|" + ToCopyText(0),
       "1 image copied|2 images processed|0 images to copy"},
      {SizeText(1), "1 byte"},
      {SizeText(999), "999 bytes"},
      {SizeText(1000), "1.0 kB"},
      {SizeText(12'345'678), "12.3 MB"},
      {SizeText(123'456'789), "123 MB"},
      {SizeText(UINT64_MAX), "18.4 EB"},
      {ClosingCountsText(21, 1'500, false), "21 already there, 1.5 kB copied"},
      {ProblemsButtonText(1) + "|" + ProblemsButtonText(3),
       "1 problem: see the list|3 problems: see the list"},
      {std::string(ProcessedWords()) + "|" + PreparingText() + "|" + DatesGivenUpNote(),
       " images processed|Preparing...|  (capture dates given up)"},
  };
  for (const auto& [text, english_text] : cases) EXPECT_EQ(text, english_text);
}

TEST(EnglishTexts, TheRunLogsClosingLinesKeepTheirColumns) {
  const InEnglish english;
  const std::string arrow = std::string(39, ' ') + "---> ";
  RunState state;
  // One copied, one failed and two in conflict, so that both the singular and the plural forms are
  // met.
  state.CopiedCount = 1;
  state.FailedCount = 1;
  state.ConflictCount = 2;
  RunEnd end;
  // The census is stored as finished text, so it has to be made while the guard is already in
  // force.
  end.census_after = CensusText(3, 2);
  end.stopped = true;
  end.elapsed_ms = 250;
  end.options.verify = true;
  end.options.keep_both = true;
  end.checksums_list = "/d/sums.xxh3";
  const std::vector<std::string> expected = {
      arrow + "3 files in 2 folders   = 1 file copied",
      arrow + "1 file failed",
      arrow + "2 files in conflict",
      arrow + "Stopped after 250ms",
      arrow + "options: copies verified, keep both",
      arrow + "checksums added to </d/sums.xxh3>",
  };
  // Comparing whole vectors checks the order and the number of lines too: an extra or missing
  // closing line fails.
  EXPECT_EQ(LogClosingLines(state, end), expected);
  // Each noun follows its own count, so files and folders can differ within one line, as in "4
  // files in 1 folder".
  EXPECT_EQ(CensusText(1, 1), "1 file in 1 folder");
  EXPECT_EQ(CensusText(0, 12), "0 files in 12 folders");
  EXPECT_EQ(LogSourceLine("/s", "4 files in 1 folder"),
            std::string(15, ' ') + "from </s>  4 files in 1 folder");
  EXPECT_EQ(LogDestinationLine("/d", "0 files in 0 folders"),
            std::string(15, ' ') + "to </d>  0 files in 0 folders");
}

TEST(EnglishTexts, TheGuardLeavesFrench) {
  { const InEnglish english; }
  EXPECT_EQ(CurrentLanguage(), Language::French);
  // The French text keeps its plural even for 1, which sets it clearly apart from the English "1
  // file failed".
  EXPECT_EQ(FailedFilesText(1), "1 fichiers en échec");
}

// One whole run in each language, on the same tree and the same faults: the English run
// log holds the French one's lines translated, column for column.
class EnglishRun : public ::testing::Test {
 protected:
  struct Result {
    std::vector<std::string> log;  // without the start line's date
    std::vector<std::string> lines;
  };

  // Builds a fresh tree for each call, so the second run does not find the first one's copies. The
  // four photos each meet a different outcome: a is copied, b is already there, c is in conflict
  // and d fails.
  Result RunIn(Language language) {
    TempDir tmp;
    const std::string src = tmp / "src", dst = tmp / "dst";
    WriteFile(src + "/2026-03-15 a.jpg", "a");
    WriteFile(src + "/2026-03-15 b.jpg", "b");
    WriteFile(src + "/2026-03-15 c.jpg", "c");
    WriteFile(src + "/2026-03-15 d.jpg", "d");
    // Same name and same content as the source file, hence "already there"; the next file has the
    // name but other content, hence a conflict.
    WriteFile(dst + "/2026-03-01 tel= oppo/2026-03-15 b.jpg", "b");
    WriteFile(dst + "/2026-03-01 tel= oppo/2026-03-15 c.jpg", "other c");
    // Refuses just the opening of d.jpg as a source; 0 lets the other calls go through. Unlike
    // removed read permissions, this also fails when the tests run as root.
    platform::ScopedFaultHook refuse_d([](platform::Call call, std::string_view path) {
      return call == platform::Call::OpenSource && path.ends_with("d.jpg") ? EACCES : 0;
    });
    RunParams params = WholeRunParams(src, dst);
    // The log sits beside src and dst, not inside them, so it does not change the file counts in
    // the census lines.
    params.log_path = tmp / "run.log";
    RunState state;
    RecordingView view;
    view.says_already_there = true;
    // Declared outside the if so that the guard outlives that block and covers the whole run.
    std::optional<InEnglish> english;
    if (language == Language::English) english.emplace();
    WholeRun(params, state, view);
    english.reset();
    std::vector<std::string> log = SplitLogLines(ReadFile(params.log_path));
    // Cuts at the first run of three spaces, which leaves the padding that the expected line
    // starts with. The check for an empty log matters because front() on an empty vector is
    // undefined.
    if (!log.empty()) log.front() = log.front().substr(log.front().find("   "));
    // The two runs work in different temporary folders; a common name makes their lines
    // comparable.
    for (std::string& line : log) ReplaceAll(line, tmp.path(), "TMP");
    for (std::string& line : view.lines) ReplaceAll(line, tmp.path(), "TMP");
    return {log, view.lines};
  }

  // The text to look for must not be empty: it would be found at every position and the loop would
  // never end.
  static void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contained the searched
    // text would not be replaced again without end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
      text.replace(at, from.size(), to), at += to.size();
  }
};

TEST_F(EnglishRun, TheRunLogHoldsTheFrenchLinesTranslated) {
  const Result french = RunIn(Language::French);
  const Result english = RunIn(Language::English);
  ASSERT_EQ(CurrentLanguage(), Language::French);
  const std::string in = std::string(15, ' '), arrow = std::string(39, ' ') + "---> ";
  // The counts follow from the tree: the destination holds b and c before the run, and the copy of
  // a makes three. The source shows 0 folders because its own top folder is not counted.
  const std::vector<std::pair<std::string, std::string>> log = {
      {std::string(17, ' ') + "*.*", std::string(17, ' ') + "*.*"},
      {in + "de <TMP/src>  4 fichiers dans 0 dossiers",
       in + "from <TMP/src>  4 files in 0 folders"},
      {in + "vers <TMP/dst>  2 fichiers dans 1 dossiers",
       in + "to <TMP/dst>  2 files in 1 folder"},
      {arrow + "3 fichiers dans 1 dossiers   = 1 fichiers copiés",
       arrow + "3 files in 1 folder   = 1 file copied"},
      {arrow + "1 fichiers en échec", arrow + "1 file failed"},
      {arrow + "1 fichiers en conflit", arrow + "1 file in conflict"},
      {"", ""},
  };
  // These must stop the test on failure, since the loop below indexes all three lists by the same
  // number.
  ASSERT_EQ(french.log.size(), log.size());
  ASSERT_EQ(english.log.size(), log.size());
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(french.log[i], log[i].first);
    EXPECT_EQ(english.log[i], log[i].second);
  }
  // Each file's line, whatever the order the walk met them in: its head, a number, then
  // the target and why.
  const auto has_line = [](const std::vector<std::string>& lines, const std::string& head,
                           const std::string& tail) {
    // The number between head and tail is left unchecked because it depends on the order of the
    // walk.
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.starts_with(head) && line.ends_with("  ==> TMP/dst/2026-03-01 tel= oppo/" + tail);
    });
  };
  struct Line {
    const char* french_head;
    const char* english_head;
    const char* french_tail;
    const char* english_tail;
  };
  // Each entry names its type because a bare braced list gives the loop nothing to deduce from.
  for (const Line& line : {
           Line{"  copie ", "  copy ", "2026-03-15 a.jpg", "2026-03-15 a.jpg"},
           Line{"  déjà présent ", "  already there ",
                "2026-03-15 b.jpg  (le même fichier y est déjà)",
                "2026-03-15 b.jpg  (the same file is already there)"},
           Line{"  conflit ", "  conflict ",
                "2026-03-15 c.jpg  (un fichier différent porte déjà ce nom)",
                "2026-03-15 c.jpg  (a different file already has this name)"},
           Line{"  échec ", "  failed ", "2026-03-15 d.jpg  (accès refusé)",
                "2026-03-15 d.jpg  (access denied)"},
       }) {
    EXPECT_TRUE(has_line(french.lines, line.french_head, line.french_tail)) << line.french_tail;
    EXPECT_TRUE(has_line(english.lines, line.english_head, line.english_tail)) << line.english_tail;
  }
}

}  // namespace
