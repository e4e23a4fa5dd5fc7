// SPDX-License-Identifier: GPL-3.0-or-later
// "Traiter" driven as a user would, over small real folder trees.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <sys/mount.h>
#include <unistd.h>

#include "Platform.h"
#include "RunLog.h"
#include "refusal_cases.h"
#include "platform/Helpers.h"
#include "window_test_support.h"

using namespace Qt::StringLiterals;

namespace {

// Gives `n` spaces, so that the expected texts below state their padding as a number: 15 before
// "de <" and "vers <" in the run log, 39 before "--->", 69 after the first line of the question.
QString Blanks(int n) {
  return QString(n, u' ');
}

}  // namespace

// Checks whole runs from outside: each test lays out files and, where needed, a settings file,
// opens the window, starts a run, then compares what the widgets show, what `dialogs_` recorded
// and what is on disk. A log entry is five lines (heading, "de", "vers", result, blank), and a
// stop, a failure or a conflict adds a line between result and blank; the line counts and indexes
// below rest on that. Whatever must be in force during the run, such as a fault hook, an `AtPump`
// action or the dialog answers, is set before the run starts.
class RunTest : public WindowTest {
  Q_OBJECT

 private:
  // A source of three photos at three depths and a note, an empty destination, and the
  // settings that name them with the filter "jpg".
  std::unique_ptr<MainWindow> OpenOnPhotos(const QByteArray& filter = "jpg") {
    // The contents are one, two and three bytes long, which makes the 6 bytes copied that a later
    // test expects. The dates in the names give two months, March 2026 twice and December 2025
    // once.
    WriteBytes(source_ + u"/2026-03-15 a.jpg"_s, "a");
    WriteBytes(source_ + u"/notes.txt"_s, "n");
    // The extension is in capitals on purpose: the filter "jpg" has to take this file too, and its
    // copy keeps the name as written.
    WriteBytes(source_ + u"/sub/2025-12-24 b.JPG"_s, "bb");
    WriteBytes(source_ + u"/sub/deeper/2026-03-16 c.jpg"_s, "ccc");
    return OpenOnFolders(filter);
  }

 private slots:
  // Qt Test calls this before each test function, and before each row of `refusals`, so no case
  // starts from what another one left.
  void init() { Fresh(); }
  // Called after a failed test as well. A failing QVERIFY or QCOMPARE returns from the test at
  // once, so a restore written at the end of a test's body could be skipped.
  void cleanup() { RestorePlatform(); }

  void wholeRunCopiesShowsAndLogs() {
    auto window = OpenOnPhotos();
    // The folder chosen is not counted itself: the two are "sub" and "sub/deeper". The four files
    // include the note, since the census does not apply the filter.
    QCOMPARE(window->Folders().sourceCensus->text(), QStringLiteral("4 fichiers dans 2 dossiers"));
    RunAndWait(*window);

    QCOMPARE(dialogs_->confirmations.size(), 1);
    QCOMPARE(dialogs_->confirmations[0],
             QStringLiteral(" Copier les images du répertoire") + Blanks(69) +
                 QStringLiteral("\n\n <") + source_ +
                 QStringLiteral(">\n\n vers le répertoire\n\n <") + destination_ +
                 QStringLiteral(">\n\n   dans des sous répertoires de type \n\n") + destination_ +
                 QStringLiteral("/2026-03-01 tel= oppo"));
    // Photos from different depths of the source meet in one month folder; their subfolders are
    // not reproduced.
    const QString march = destination_ + QStringLiteral("/2026-03-01 tel= oppo/");
    QCOMPARE(ReadBytes(march + u"2026-03-15 a.jpg"_s), QByteArray("a"));
    QCOMPARE(ReadBytes(march + u"2026-03-16 c.jpg"_s), QByteArray("ccc"));
    QCOMPARE(ReadBytes(destination_ + u"/2025-12-01 tel= oppo/2025-12-24 b.JPG"_s),
             QByteArray("bb"));
    QCOMPARE(window->RunControls().copiedCount->text(), QStringLiteral("3 images copiées"));
    // Only files the filter takes count as processed, so the note is left out here. Without a
    // filter the same source gives 4.
    QCOMPARE(window->RunControls().processedCount->text(), QStringLiteral("3 images traitées"));
    QVERIFY(window->RunControls().statusPanel->isVisible());
    QVERIFY2(window->RunControls().statusPanel->text().startsWith(QStringLiteral(" Terminé en ")),
             qPrintable(window->RunControls().statusPanel->text()));
    QVERIFY(!window->RunControls().statusPanel->text().contains(QStringLiteral("échecs")));
    QCOMPARE(window->Folders().destinationCensus->text(), QStringLiteral("3 fichiers dans 2 dossiers"));
    // With a filter the list holds the extensions turned away; with none it holds those taken,
    // under "retenues".
    QCOMPARE(window->Options().extensionsWord->text(), QStringLiteral("rejetées"));
    QCOMPARE(window->Options().extensionList->count(), 1);
    QCOMPARE(window->Options().extensionList->item(0)->text(), QStringLiteral("txt"));
    const QStringList progress = Lines(window->Progress().progressList);
    // The progress list names whatever the walk meets, the rejected note and the folders included;
    // only the copies have a "  copie " line.
    QVERIFY(progress.contains(QStringLiteral("SourceFile = ") + source_ + u"/notes.txt"_s));
    QVERIFY(progress.contains(QStringLiteral("SourceFile = ") + source_ + u"/sub"_s));
    QCOMPARE(progress.filter(QStringLiteral("  copie ")).size(), 3);
    // Six beeps a fifth of a second apart, timed by the event loop.
    QTRY_COMPARE(dialogs_->beeps, 6);
    // Six beeps have five gaps of 200 ms between them, 1000 ms in all; the limit of 990 leaves a
    // little room for rounding in the timers.
    QVERIFY(dialogs_->beep_times.last() - dialogs_->beep_times.first() >= 990);

    // Day first, whatever the locale, as the command line writes it in the same file.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The "de" and "vers" lines give the folders as they were before the run, hence 0 files at the
    // destination; the "--->" line gives the destination after it, then the number copied. The
    // heading is taken from the log itself, so the comparison proves nothing about it and the
    // check after it does.
    const QStringList first_run = {
        Lines(window->Progress().runLog).value(0),  // the time of day is checked below
        Blanks(15) + u"de <"_s + source_ + u">  4 fichiers dans 2 dossiers"_s,
        Blanks(15) + u"vers <"_s + destination_ + u">  0 fichiers dans 0 dossiers"_s,
        Blanks(39) + QStringLiteral("---> 3 fichiers dans 2 dossiers   = 3 fichiers copiés"),
        QString()};
    QCOMPARE(Lines(window->Progress().runLog), first_run);
    QVERIFY2(first_run[0].startsWith(today + u' ') && first_run[0].endsWith(Blanks(17) + u"jpg"_s),
             qPrintable(first_run[0]));

    // A second run finds every target taken; each run's entry is in the file at once.
    RunAndWait(*window);
    QCOMPARE(window->RunControls().copiedCount->text(), QStringLiteral("0 images copiées"));
    QCOMPARE(window->RunControls().processedCount->text(), QStringLiteral("3 images traitées"));
    const QStringList log = Lines(window->Progress().runLog);
    // Two entries of five lines. The second starts at index 5, so its "vers" line is log[7] and
    // its result log[8]: the destination still holds 3 files, and none was copied this time.
    QCOMPARE(log.size(), 10);
    QCOMPARE(log[7], Blanks(15) + u"vers <"_s + destination_ + u">  3 fichiers dans 2 dossiers"_s);
    QCOMPARE(log[8],
             Blanks(39) + QStringLiteral("---> 3 fichiers dans 2 dossiers   = 0 fichiers copiés"));
    window->close();
    // Read after closing, so this also shows that the close does not write the entries a second
    // time. The last line of the log is blank, so the file ends with two line ends in a row.
    QCOMPARE(QString::fromUtf8(ReadBytes(scratch_->LogPath())),
             log.join(QStringLiteral("\r\n")) + u"\r\n"_s);
  }

  // A source that a hand-edited settings file names relative to the current folder:
  // the run log, read later and elsewhere, names it whole.
  void theLogNamesARelativeSourceWhole() {
    WriteBytes(source_ + u"/2026-03-15 a.jpg"_s, "a");
    QDir().mkpath(destination_);
    // "src" has no folder before it, so it means something only from the current folder, which is
    // set to the scratch folder before the window opens.
    WriteBytes(scratch_->SettingsPath(),
               "[GENERAL]\r\nEdit1.text=src\r\nEdit2.text=" + destination_.toUtf8() + "\r\n");
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(scratch_->Path(QString())));
    auto window = OpenWindow(*dialogs_, scratch_->Files());
    RunAndWait(*window);
    // The current folder belongs to the whole process. It is put back before the comparisons,
    // because a failing one would leave the test here and the tests after it would run from the
    // wrong folder.
    QDir::setCurrent(before);
    QCOMPARE(window->RunControls().copiedCount->text(), QStringLiteral("1 images copiées"));
    // `value(1)` gives an empty string when the log is too short, so a missing entry fails the
    // comparison instead of stopping the program.
    QCOMPARE(Lines(window->Progress().runLog).value(1),
             Blanks(15) + u"de <"_s + source_ + u">  1 fichiers dans 0 dossiers"_s);
  }

  // A photo downloaded today and a phone's name: with the box ticked, each lands in the
  // month it was taken and its progress line says where that month came from.
  void captureDatesBoxTakesTheMonthOfTheShot() {
    // One file for each origin of a date: "test1.jpg" has none in its name, so its month can come
    // only from its metadata, and the other has a date in its name and no metadata.
    WriteBytes(source_ + u"/test1.jpg"_s, ReadBytes(QStringLiteral(TRIMAGOR_TEST_DATA "/exif/test1.jpg")));
    WriteBytes(source_ + u"/IMG_20171111_030055.jpg"_s, "no metadata");
    QDir().mkpath(destination_);
    // `CheckBox1.checked=1` is the stored form of the capture dates box, so the test also covers
    // reading it back at start-up.
    WriteBytes(scratch_->SettingsPath(), "[GENERAL]\r\nEdit1.text=" + source_.toUtf8() +
                                             "\r\nEdit2.text=" + destination_.toUtf8() +
                                             "\r\nCheckBox1.checked=1\r\n");
    auto window = OpenWindow(*dialogs_, scratch_->Files());
    QVERIFY(window->Options().captureDatesBox->isChecked());
    RunAndWait(*window);
    QCOMPARE(window->RunControls().copiedCount->text(), QStringLiteral("2 images copiées"));
    const QStringList copies = Lines(window->Progress().progressList).filter(QStringLiteral("  copie "));
    QCOMPARE(copies.size(), 2);
    for (const QString& tail : {u"/2013-02-01 tel= oppo/test1.jpg  (exif)"_s,
                                u"/2017-11-01 tel= oppo/IMG_20171111_030055.jpg  (nom)"_s}) {
      // Either line may come first: the test does not depend on the order in which the folder
      // lists its files.
      QVERIFY2(std::any_of(copies.begin(), copies.end(),
                           [&](const QString& line) { return line.endsWith(tail); }),
               qPrintable(copies.join(u'|')));
    }
  }

  // Without a helper to read them, capture dates would silently become file times:
  // the run is refused, with the reason, before anything is written.
  void captureDatesWithoutTheirReaderAreRefused() {
    WriteBytes(source_ + u"/test1.jpg"_s, ReadBytes(QStringLiteral(TRIMAGOR_TEST_DATA "/exif/test1.jpg")));
    // The folder exists but is empty, so what fails is finding the reader in it, which is the
    // reason the message gives.
    const QString nowhere = scratch_->Path(QStringLiteral("no helper here"));
    QDir().mkpath(nowhere);
    platform::SetHelperFolder(nowhere.toStdString());
    WriteBytes(scratch_->SettingsPath(), "[GENERAL]\r\nEdit1.text=" + source_.toUtf8() +
                                             "\r\nEdit2.text=" + destination_.toUtf8() +
                                             "\r\nCheckBox1.checked=1\r\n");
    auto window = OpenWindow(*dialogs_, scratch_->Files());
    RunAndWait(*window);
    QCOMPARE(dialogs_->messages,
             QStringList{u"Problème : les dates de prise de vue ne peuvent pas être lues "
                         u"(lecteur de dates impossible à lancer : introuvable)"_s});
    // This test never makes the destination, unlike its neighbours, so that its absence proves the
    // refusal came before the run created anything.
    QVERIFY(!QFileInfo::exists(destination_));
    QVERIFY(Lines(window->Progress().runLog).isEmpty());
    QVERIFY(!window->RunControls().statusPanel->isVisible());
  }

  // Files sorted by their file time when their capture date was asked: the result says
  // so, beside the progress line and the run log's.
  void aReaderGivenUpShowsInTheResult() {
    // Several files, so that the two checks at the end can tell one notice for the whole run from
    // one notice per file.
    for (int i = 0; i < 8; ++i)
      WriteBytes(source_ + QStringLiteral("/crash%1.jpg").arg(i),
                 ReadBytes(QStringLiteral(TRIMAGOR_TEST_DATA "/exif/test1.jpg")));
    const QString helpers = scratch_->Path(QStringLiteral("faulty"));
    QDir().mkpath(helpers);
    // The copy takes the name "trimagor-dates" in the folder that the next line sets as the helper
    // folder, so that it is started in place of the real reader.
    QVERIFY(QFile::copy(QStringLiteral(TRIMAGOR_FAULTY_HELPER), helpers + u"/trimagor-dates"_s));
    platform::SetHelperFolder(helpers.toStdString());
    QDir().mkpath(destination_);
    WriteBytes(scratch_->SettingsPath(), "[GENERAL]\r\nEdit1.text=" + source_.toUtf8() +
                                             "\r\nEdit2.text=" + destination_.toUtf8() +
                                             "\r\nCheckBox1.checked=1\r\n");
    auto window = OpenWindow(*dialogs_, scratch_->Files());
    RunAndWait(*window);
    // Giving up the dates does not give up the copies: all eight files are still sorted.
    QCOMPARE(window->RunControls().copiedCount->text(), QStringLiteral("8 images copiées"));
    QVERIFY2(window->RunControls().statusPanel->text().endsWith(u"  (dates de prise de vue abandonnées)"_s),
             qPrintable(window->RunControls().statusPanel->text()));
    QCOMPARE(Lines(window->Progress().progressList)
                 .filter(QStringLiteral("  lecture des dates abandonnée  ("))
                 .size(),
             1);
    QCOMPARE(
        Lines(window->Progress().runLog).filter(QStringLiteral("---> lecture des dates abandonnée  (")).size(),
        1);
  }

  // Qt Test calls this to fill the table for `refusals`, which then runs once per row. An empty
  // `message` means that no message is expected; `asks` says whether the question before the run
  // is.
  void refusals_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("asks");
    // The rule the command line follows too; only the refusals that the creation itself
    // reveals come after the question.
    for (const RefusalCase& row : kRefusalCases) {
      // Some refusals make the window do nothing and say nothing, though the shared table has a
      // text for them; the row then expects no message at all.
      const QString message = row.window_silent ? QString() : QString::fromUtf8(row.message);
      const bool asks = QByteArray(row.name) == "DestinationTheSystemCannotCreate";
      QTest::newRow(row.name) << QString::fromUtf8(row.source)
                              << QString::fromUtf8(row.destination)
                              << QString::fromUtf8(row.suffix) << message << asks;
    }
    const QString same = QStringLiteral("Problème : Source et Destination identique");
    // The blanks around the placeholder stay when it is replaced, so the field holds the source
    // path with a space on each side and must still be seen as the same folder.
    QTest::newRow("same once trimmed") << u"SRC"_s << u" SRC "_s << u"tel= oppo"_s << same << false;
    // Blanks are trimmed here too, and a doubled slash still names the root. The window neither
    // asks nor explains.
    QTest::newRow("root with blanks")
        << u"SRC"_s << QStringLiteral(" // ") << u"tel= oppo"_s << QString() << false;
    QTest::newRow("case counts") << u"SRC"_s << u"TMP/SRC"_s << u"tel= oppo"_s << QString() << true;
  }

  void refusals() {
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, suffix);
    QFETCH(QString, message);
    QFETCH(bool, asks);
    // The rows name the scratch folders by placeholders: they are made before them.
    for (QString* path : {&source, &destination}) {
      path->replace(QStringLiteral("TMP/SRC"), scratch_->Path(QStringLiteral("SRC")));
      path->replace(QStringLiteral("SRC"), source_);
      path->replace(QStringLiteral("TMP"), QFileInfo(source_).path());
    }
    WriteBytes(source_ + u"/2026-03-15 a.jpg"_s, "a");
    // Material for the rows: a path that exists but is not a folder, and a symbolic link that
    // leads to the source under another name.
    WriteBytes(scratch_->Path(QStringLiteral("file")), "a file, not a folder");
    QFile::link(source_, scratch_->Path(QStringLiteral("link")));
    auto window = OpenWindow(*dialogs_, scratch_->Files());
    // The fields are filled after the window opens, as a user would do it, so the texts reach the
    // run with their blanks.
    window->Folders().sourceField->setText(source);
    window->Folders().destinationField->setText(destination);
    window->Folders().suffixField->setText(suffix);
    const QByteArray log_before = ReadBytes(scratch_->LogPath());
    // Rows with no message get No, so that a row whose question is asked still starts no run, and
    // the checks below hold for it as well.
    dialogs_->answers = {!message.isEmpty()};  // Yes where the refusal comes after asking
    RunAndWait(*window);
    QCOMPARE(dialogs_->confirmations.size(), asks ? 1 : 0);
    if (message.isEmpty()) {
      QCOMPARE(dialogs_->messages, QStringList());
    } else {
      QCOMPARE(dialogs_->messages.size(), 1);
      // Only the beginning is compared, which lets a message go on with details after the expected
      // text.
      QVERIFY2(dialogs_->messages[0].startsWith(message), qPrintable(dialogs_->messages[0]));
    }
    // A refused run leaves no trace: the log is unchanged on screen and in the file, the status
    // panel stays hidden and nothing beeps.
    QVERIFY(Lines(window->Progress().runLog).isEmpty());
    QCOMPARE(ReadBytes(scratch_->LogPath()), log_before);
    QVERIFY(!window->RunControls().statusPanel->isVisible());
    QCOMPARE(dialogs_->beeps, 0);
    // Nothing in this test makes these two folders, so finding one would mean that a refused run
    // had created it.
    QVERIFY(!QFileInfo::exists(scratch_->Path(QStringLiteral("outside"))));
    QVERIFY(!QFileInfo::exists(scratch_->Path(QStringLiteral("dst"))));
  }

  void escapeStopsTheRunAndStillLogs() {
    // Thirty more photos, 33 with the three of `OpenOnPhotos`, so that the stop comes while files
    // are still left to copy.
    for (int i = 0; i < 30; ++i)
      WriteBytes(source_ + QStringLiteral("/more/2026-01-%1 x.jpg").arg(i + 1), "x");
    auto window = OpenOnPhotos();
    ticks_.Set(&SlowTicks);
    // Set up before the run because `RunAndWait` comes back only once the run is over. The key
    // goes to the progress list, not to a button.
    AtPump(4, [&] { QTest::keyClick(window->Progress().progressList, Qt::Key_Escape); });
    RunAndWait(*window);

    QVERIFY2(window->RunControls().statusPanel->text().startsWith(QStringLiteral(" Stoppé au bout de ")),
             qPrintable(window->RunControls().statusPanel->text()));
    // How many files are copied before the stop depends on timing. The test therefore asks only
    // that some are left, and that the window's state, the label and the log agree on the number.
    QVERIFY(window->State().CopiedCount < 33);
    QCOMPARE(window->RunControls().copiedCount->text(),
             QString::number(window->State().CopiedCount) + QStringLiteral(" images copiées"));
    const QStringList log = Lines(window->Progress().runLog);
    // The usual five lines and the one for the stop, at index 4, before the closing blank.
    QCOMPARE(log.size(), 6);
    QVERIFY(
        log[3].endsWith(QStringLiteral("= %1 fichiers copiés").arg(window->State().CopiedCount)));
    // The stop is said after the run's line, which keeps its shape.
    QVERIFY2(log[4].startsWith(QString(39, u' ') + QStringLiteral("---> Stoppé au bout de ")),
             qPrintable(log[4]));
    QTRY_COMPARE(dialogs_->beeps, 6);
  }

  void closingDuringARunStopsItThenCloses() {
    auto window = OpenOnPhotos();
    ticks_.Set(&SlowTicks);
    // Starts as true so that the test fails if the action below never runs.
    bool closed_at_once = true;
    // During a run `close()` returns false: it only asks for the stop, and the window closes by
    // itself when the run has ended.
    AtPump(2, [&] { closed_at_once = window->close(); });
    RunAndWait(*window);
    QVERIFY(!closed_at_once);
    QVERIFY(!window->isVisible());
    // The window is hidden but not destroyed, since `window` still owns it, so its widgets can
    // still be read.
    QVERIFY(window->RunControls().statusPanel->text().startsWith(QStringLiteral(" Stoppé au bout de ")));
    // Settings and log are saved as at any close.
    QVERIFY(ReadBytes(scratch_->SettingsPath()).contains("Edit2.text=" + destination_.toUtf8()));
    QCOMPARE(SplitLogLines(ReadBytes(scratch_->LogPath()).toStdString()).size(), 6u);
  }

  void failedCopiesAreCountedInThePanelAndTheLog() {
    auto window = OpenOnPhotos();
    // Only the copying of data for "c.jpg" fails, with an input/output error; returning 0 lets
    // every other call go ahead. The hook is held by a local object, so it stays in force for the
    // whole run.
    const platform::ScopedFaultHook faults([](platform::Call call, std::string_view path) {
      return call == platform::Call::CopyData && path.find("c.jpg") != std::string_view::npos ? EIO
                                                                                              : 0;
    });
    // "Traiter" has the focus at start-up: Enter starts the run.
    QCOMPARE(QApplication::focusWidget(), window->RunControls().runButton);
    // Started by the keyboard here, so the test waits for the end with `RunEnds`.
    QTest::keyClick(window->RunControls().runButton, Qt::Key_Return);
    QVERIFY(RunEnds(*window));

    QCOMPARE(window->RunControls().copiedCount->text(), QStringLiteral("2 images copiées"));
    QVERIFY2(window->RunControls().statusPanel->text().endsWith(QStringLiteral("  (1 échec)")),
             qPrintable(window->RunControls().statusPanel->text()));
    QCOMPARE(Lines(window->Progress().progressList).filter(QStringLiteral("  échec ")).size(), 1);
    const QStringList log = Lines(window->Progress().runLog);
    QCOMPARE(log.size(), 6);
    // Two files in two folders: "a.jpg" in March and "b.JPG" in December. The failed "c.jpg"
    // leaves nothing behind that the census would count.
    QCOMPARE(log[3],
             Blanks(39) + QStringLiteral("---> 2 fichiers dans 2 dossiers   = 2 fichiers copiés"));
    QCOMPARE(log[4], Blanks(39) + QStringLiteral("---> 1 fichiers en échec"));
    QCOMPARE(log[5], QString());
  }

  void linesAnotherProgramAppendsSurviveTheWindowAndResetEmptiesTheFile() {
    WriteBytes(scratch_->LogPath(), "old run\r\n");
    auto window = OpenOnPhotos();
    const QString other = scratch_->Path(QStringLiteral("other"));
    QDir().mkpath(other);
    // A scheduled job sorts into another folder while the window is open.
    QCOMPARE(QProcess::execute(QStringLiteral(TRIMAGOR_CLI),
                               {QStringLiteral("--quiet"), QStringLiteral("--log"),
                                scratch_->LogPath(), source_, other}),
             0);
    RunAndWait(*window);
    // The window read "old run" when it opened, and `mid(1)` skips it. Five lines remain, so the
    // job's entry, added since, is in the file but not on this screen.
    const QStringList window_entry = Lines(window->Progress().runLog).mid(1);
    QCOMPARE(window_entry.size(), 5);
    QVERIFY(window->close());

    const std::vector<std::string> file = SplitLogLines(ReadBytes(scratch_->LogPath()).toStdString());
    QCOMPARE(file.size(), 11u);
    QCOMPARE(file[0], std::string("old run"));
    // Index 3 is the "vers" line of the job's entry: one old line, then the heading and the "de"
    // line before it.
    QCOMPARE(QString::fromStdString(file[3]),
             Blanks(15) + u"vers <"_s + other + u">  0 fichiers dans 0 dossiers"_s);
    for (int i = 0; i < 5; ++i) QCOMPARE(QString::fromStdString(file[6 + i]), window_entry[i]);

    // The next start shows all of it; "reset log" empties the file, not only the screen.
    auto again = OpenWindow(*dialogs_, scratch_->Files());
    QCOMPARE(Lines(again->Progress().runLog).size(), 11);
    // The reset asks first, and this is the Yes it needs.
    dialogs_->answers = {true};
    QTest::mouseClick(again->Progress().resetLogButton, Qt::LeftButton);
    QVERIFY(Lines(again->Progress().runLog).isEmpty());
    QCOMPARE(ReadBytes(scratch_->LogPath()), QByteArray());
    QVERIFY(again->close());
    // Checked again after the close, which must not write the lines once shown back into the
    // emptied file.
    QCOMPARE(ReadBytes(scratch_->LogPath()), QByteArray());
  }

  void anotherPhotoUnderATakenNameIsAConflictUnlessBothAreKept() {
    auto window = OpenOnPhotos();
    const QString march = destination_ + QStringLiteral("/2026-03-01 tel= oppo/");
    // The same name as a source photo with other content: that is a conflict, whereas an identical
    // file counts as already there.
    WriteBytes(march + u"2026-03-15 a.jpg"_s, "another photo");
    RunAndWait(*window);
    QVERIFY2(window->RunControls().statusPanel->text().endsWith(QStringLiteral("  (1 conflit)")),
             qPrintable(window->RunControls().statusPanel->text()));
    QCOMPARE(Lines(window->Progress().progressList).filter(QStringLiteral("  conflit ")).size(), 1);
    // The conflict line stands at index 4, between the result and the closing blank, where a
    // failure is also told.
    QCOMPARE(Lines(window->Progress().runLog)[4], Blanks(39) + QStringLiteral("---> 1 fichiers en conflit"));
    QCOMPARE(ReadBytes(march + u"2026-03-15 a.jpg"_s), QByteArray("another photo"));

    QVERIFY(!window->Options().keepBothBox->isChecked());  // off unless asked for
    QTest::mouseClick(window->Options().keepBothBox, Qt::LeftButton);
    RunAndWait(*window);
    // The source photo gets "(2)" before its extension, and the file that held the name keeps it.
    // The two other photos are there since the first run.
    QCOMPARE(ReadBytes(march + u"2026-03-15 a (2).jpg"_s), QByteArray("a"));
    QVERIFY(!window->RunControls().statusPanel->text().contains(QStringLiteral("conflit")));
    QVERIFY(window->close());
    QVERIFY(ReadBytes(scratch_->SettingsPath()).contains("CheckBox2.checked=1"));
    auto again = OpenWindow(*dialogs_, scratch_->Files());
    QVERIFY(again->Options().keepBothBox->isChecked());
  }

  // Sorted once, then with another suffix: with the third box ticked nothing is copied
  // twice, and the end of the run says how many were there already.
  void skipSortedBoxLeavesPhotosSortedUnderAnotherSuffix() {
    auto window = OpenOnPhotos();
    RunAndWait(*window);
    QCOMPARE(Lines(window->Progress().progressList).last(),
             QStringLiteral(" 0 déjà présents, 6 octets copiés"));
    // A new suffix changes the name of every month folder, so no target is taken any more and,
    // without the option, all three photos would be copied again.
    window->Folders().suffixField->setText(QStringLiteral("autre"));

    QVERIFY(!window->Options().skipSortedBox->isChecked());  // off unless asked for
    QCOMPARE(window->Options().skipSortedBox->text(),
             QStringLiteral("ne pas recopier une photo déjà triée dans un autre mois"));
    QTest::mouseClick(window->Options().skipSortedBox, Qt::LeftButton);
    RunAndWait(*window);
    QCOMPARE(window->RunControls().copiedCount->text(), QStringLiteral("0 images copiées"));
    const QStringList progress = Lines(window->Progress().progressList);
    QCOMPARE(progress.filter(QStringLiteral("  déjà trié ")).size(), 3);
    // Each names the copy it found.
    const QRegularExpression found(u"^  déjà trié \\d+  ==> "_s +
                                   QRegularExpression::escape(destination_) +
                                   u"/2025-12-01 tel= oppo/2025-12-24 b\\.JPG$"_s);
    QCOMPARE(progress.filter(found).size(), 1);
    QCOMPARE(progress.last(), QStringLiteral(" 3 déjà présents, 0 octets copiés"));
    // Skipping comes before the folder is made: no empty month is left under the new suffix.
    QVERIFY(!QFileInfo::exists(destination_ + u"/2026-03-01 autre"_s));

    QVERIFY(window->close());
    QVERIFY(ReadBytes(scratch_->SettingsPath()).contains("CheckBox3.checked=1"));
    auto again = OpenWindow(*dialogs_, scratch_->Files());
    QVERIFY(again->Options().skipSortedBox->isChecked());
  }

  // A disk unplugged and another one mounted at the same place: the window remembers
  // which disk it sorted into there and asks before sorting into the other one.
  void anotherDiskAtTheSamePathIsAskedAboutFirst() {
    if (::geteuid() != 0) QSKIP("mounting a file system needs root");
    // Each mount a disk of its own; the second over the first, so that neither can be
    // given the other's numbers.
    struct Mounts {
      // A mount point, and how many times it was mounted. It is declared before the windows, so it
      // is destroyed after them, and also when a failed check leaves the test early.
      QByteArray at;
      int count = 0;
      // `++count` is reached only when the mount succeeded, and is then never zero, so the result
      // is true exactly for a mount that the destructor has to undo.
      bool Mount() { return ::mount("trimagor-test", at.constData(), "tmpfs", 0, nullptr) == 0 && ++count; }
      // One unmount for each mount, two when both were made. MNT_DETACH takes the folder out of
      // the tree even if something still uses it.
      ~Mounts() { while (count-- > 0) ::umount2(at.constData(), MNT_DETACH); }
    } mounts{QFile::encodeName(destination_)};
    QVERIFY(QDir().mkpath(destination_));
    QVERIFY(mounts.Mount());
    auto window = OpenOnPhotos();
    RunAndWait(*window);
    QCOMPARE(dialogs_->confirmations.size(), 1);
    QCOMPARE(window->RunControls().copiedCount->text(), QStringLiteral("3 images copiées"));
    QVERIFY(window->close());
    // The line end before the key makes sure that it starts a line of its own.
    QVERIFY(ReadBytes(scratch_->SettingsPath()).contains("\r\nDestinationDisk="));

    // Mounted over the first, the new disk hides the three photos sorted there: the same path now
    // shows an empty folder.
    QVERIFY(mounts.Mount());
    const QString question = QStringLiteral(" Le répertoire\n\n <") + destination_ +
                             QStringLiteral(">\n\n n'est plus sur le disque du dernier tri.\n\n"
                                            " Trier quand même vers ce disque ?");
    auto again = OpenWindow(*dialogs_, scratch_->Files());
    // `dialogs_` serves both windows, so the question of the first run has to be cleared before
    // counting.
    dialogs_->confirmations.clear();
    // Yes to the usual question, No to the one about the disk, which comes second.
    dialogs_->answers = {true, false};
    RunAndWait(*again);
    QCOMPARE(dialogs_->confirmations.size(), 2);
    QCOMPARE(dialogs_->confirmations[1], question);
    // Enter on the warning does not sort there.
    QCOMPARE(dialogs_->warned, QList<int>{1});
    QVERIFY(QDir(destination_).isEmpty());
    // Sorted there once, it is the disk of the folder: no more questions.
    for (const int asked : {2, 1}) {
      dialogs_->confirmations.clear();
      RunAndWait(*again);
      QCOMPARE(dialogs_->confirmations.size(), asked);
      QCOMPARE(again->RunControls().copiedCount->text(),
               QStringLiteral("%1 images copiées").arg(asked == 2 ? 3 : 0));
    }
  }

  void noFilterListsEveryExtensionTaken() {
    // Blanks around "*.*" are ignored, and the pattern means no filter at all. The word beside the
    // list says so before any run.
    auto window = OpenOnPhotos("  *.*  ");
    QCOMPARE(window->Options().extensionsWord->text(), QStringLiteral("retenues"));
    RunAndWait(*window);
    QCOMPARE(window->RunControls().processedCount->text(), QStringLiteral("4 images traitées"));
    QStringList listed;
    for (int i = 0; i < window->Options().extensionList->count(); ++i)
      listed << window->Options().extensionList->item(i)->text();
    // "JPG" and "jpg" make a single entry, in small letters, although both spellings are in the
    // source.
    QCOMPARE(listed, (QStringList{QStringLiteral("jpg"), QStringLiteral("txt")}));
  }
};

// Supplies `main` with the application object that widgets need. The include after it brings in
// moc's output, needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(RunTest)
#include "run_test.moc"
