// SPDX-License-Identifier: GPL-3.0-or-later
// What the window does with the user's commands while a run goes on: those that would
// change the run's folders or its log, or start a second thing, do nothing; the filter,
// as the suffix, is followed by the rest of the run.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <cerrno>

#include "Platform.h"
#include "RunLog.h"
#include "window_test_support.h"

using namespace Qt::StringLiterals;

class DuringRunTest : public WindowTest {
  Q_OBJECT

 private:
  // A source of `count` photos and as many pictures in another format, all of March 2026,
  // and the settings that name the folders with `filter`.
  std::unique_ptr<MainWindow> OpenOn(int count, const QByteArray& filter) {
    for (int i = 1; i <= count; ++i) {
      WriteBytes(source_ + u"/2026-03-%1 a.jpg"_s.arg(i, 2, 10, QChar(u'0')), "jpg");
      WriteBytes(source_ + u"/2026-03-%1 b.png"_s.arg(i, 2, 10, QChar(u'0')), "png");
    }
    return OpenOnFolders(filter);
  }

  bool Copied(const QString& name) const {
    return QFileInfo::exists(destination_ + u"/2026-03-01 tel= oppo/"_s + name);
  }

 private slots:
  void init() { Fresh(); }
  void cleanup() { RestorePlatform(); }

  // Every file the walk meets after the edit follows the new filter, every file before it
  // the old one; the next run starts with the new one.
  void aFilterEditedDuringARunRulesTheRestOfItAndTheNextRun() {
    auto window = OpenOn(10, "jpg");
    ticks_.Set(&SlowTicks);
    AtPump(6, [&] {
      window->Options().filterBox->lineEdit()->selectAll();
      QTest::keyClicks(window->Options().filterBox->lineEdit(), u"png"_s);
    });
    RunAndWait(*window);

    // Each file in the order the walk met it: "o" when the old filter judged it (a photo
    // copied, a picture not), "n" when the new one did. Progress lines may reach the list
    // after the edit that followed them, so the cut is found from the copies.
    QString judged;
    for (const QString& line : Lines(window->Progress().progressList)) {
      if (!line.startsWith(u"SourceFile = "_s)) continue;
      const QString name = QFileInfo(line.mid(13)).fileName();
      judged += Copied(name) == name.endsWith(u".jpg"_s) ? u'o' : u'n';
    }
    QCOMPARE(judged.size(), 20);
    QVERIFY2(QRegularExpression(u"^o+n+$"_s).match(judged).hasMatch(), qPrintable(judged));
    QCOMPARE(window->Options().extensionsWord->text(), QStringLiteral("rejetées"));
    QCOMPARE(window->Options().filterEntries->item(0)->text(), QStringLiteral("png"));
    // The log keeps the filter the run started with.
    QVERIFY(Lines(window->Progress().runLog).value(0).endsWith(u" jpg"_s));

    ticks_.Set(nullptr);
    RunAndWait(*window);
    QVERIFY(Lines(window->Progress().runLog).value(5).endsWith(u" png"_s));
    for (int i = 1; i <= 10; ++i) QVERIFY(Copied(u"2026-03-%1 b.png"_s.arg(i, 2, 10, QChar(u'0'))));
  }

  // As the filter, the suffix edited during a run names the month folders of the files
  // the walk meets after the edit.
  void aSuffixEditedDuringARunNamesTheFoldersOfTheRestOfIt() {
    auto window = OpenOn(10, "png");
    ticks_.Set(&SlowTicks);
    AtPump(6, [&] { window->Folders().suffixField->setText(u"neuf"_s); });
    RunAndWait(*window);
    const auto count = [&](const QString& folder) {
      return QDir(destination_ + u'/' + folder).entryList(QDir::Files).size();
    };
    const auto before = count(u"2026-03-01 tel= oppo"_s);
    const auto after = count(u"2026-03-01 neuf"_s);
    QVERIFY2(before > 0 && after > 0, qPrintable(u"%1 then %2"_s.arg(before).arg(after)));
    QCOMPARE(before + after, 10);
  }

  // Held part way, the walk has already shown its lines and counts: the window takes them
  // while the run goes, not only at its end.
  void theListAndTheCountersFollowTheWalk() {
    auto window = OpenOn(10, "png");
    ticks_.Set(&SlowTicks);
    QStringList lines_then;
    int processed_then = 0;
    AtPump(12, [&] {
      QTRY_VERIFY_WITH_TIMEOUT(window->RunControls().processedCount->text().toInt() > 0, 60000);
      lines_then = Lines(window->Progress().progressList);
      processed_then = window->RunControls().processedCount->text().toInt();
    });
    RunAndWait(*window);
    QVERIFY(!lines_then.isEmpty());
    QVERIFY2(processed_then < 10, qPrintable(QString::number(processed_then)));
    QCOMPARE(Lines(window->Progress().progressList).mid(0, lines_then.size()), lines_then);
    QCOMPARE(window->RunControls().processedCount->text(), QStringLiteral("10 images traitées"));
  }

  void commandsThatWouldChangeTheRunDoNothingDuringIt() {
    WriteBytes(scratch_->LogPath(), "old run\r\n");
    auto window = OpenOn(3, "jpg");
    ticks_.Set(&SlowTicks);
    dialogs_->folder = scratch_->Path(QStringLiteral("elsewhere"));
    const QString missing = scratch_->Path(QStringLiteral("missing"));
    bool was_running = false;
    AtPump(2, [&] {
      was_running = window->Running();
      QTest::mouseClick(window->RunControls().runButton, Qt::LeftButton);
      QTest::mouseClick(window->Folders().sourceButton, Qt::LeftButton);
      QTest::mouseClick(window->Folders().destinationButton, Qt::LeftButton);
      QTest::mouseClick(window->Progress().resetLogButton, Qt::LeftButton);  // "reset log"
      // A destination typed and confirmed, then left for another field.
      window->Folders().destinationField->setFocus();
      window->Folders().destinationField->setText(missing);
      QTest::keyClick(window->Folders().destinationField, Qt::Key_Return);
      window->Folders().suffixField->setFocus();
    });
    RunAndWait(*window);
    QVERIFY(was_running);
    QVERIFY(!window->Running());
    QCOMPARE(dialogs_->confirmations.size(), 1);  // the run's own question
    QCOMPARE(dialogs_->folder_requests, 0);
    QCOMPARE(dialogs_->messages, QStringList());
    QCOMPARE(window->Folders().sourceField->text(), source_);
    QVERIFY(!QFileInfo::exists(missing));
    QCOMPARE(window->RunControls().copiedCount->text(), QStringLiteral("3 images copiées"));
    const QStringList log = Lines(window->Progress().runLog);
    QCOMPARE(log.size(), 6);
    QCOMPARE(log[0], QStringLiteral("old run"));
    QVERIFY(ReadBytes(scratch_->LogPath()).startsWith("old run\r\n"));
    QCOMPARE(SplitLogLines(ReadBytes(scratch_->LogPath()).toStdString()).size(), 6u);
  }

  // Once the run is over, the same commands work again; a destination the system refuses
  // is worded as the run words it.
  void theDestinationCheckWorksAgainAfterARun() {
    auto window = OpenOn(1, "jpg");
    RunAndWait(*window);
    const QString missing = scratch_->Path(QStringLiteral("missing"));
    const platform::ScopedFaultHook faults([](platform::Call call, std::string_view) {
      return call == platform::Call::MakeFolder ? EACCES : 0;
    });
    window->Folders().destinationField->setText(missing);
    QTest::keyClick(window->Folders().destinationField, Qt::Key_Return);
    QCOMPARE(dialogs_->confirmations.size(), 2);
    QCOMPARE(dialogs_->messages,
             QStringList{u"Problème : impossible de créer le dossier destination <"_s + missing +
                         u"> (accès refusé)"_s});
  }
};

QTEST_MAIN(DuringRunTest)
#include "during_run_test.moc"
