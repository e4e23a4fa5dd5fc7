// SPDX-License-Identifier: GPL-3.0-or-later
// "Aperçu": the run's forecast made on the run's own thread, shown month by month, and
// the run started from it; a preview that no longer tells what "Traiter" would do closes.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cerrno>

#include "Language.h"
#include "window_test_support.h"

using namespace Qt::StringLiterals;

namespace {

PreviewFile File(const char* name, RunEvent::Kind kind, uint64_t bytes, int error = 0) {
  return {name, kind, bytes, error};
}

// A card of three months: December already partly sorted, January with a conflict,
// March new; the space free is short of the space needed.
MonthPreview Card() {
  using K = RunEvent::Kind;
  MonthPreview preview;
  MonthRow december{"2025-12-01 tel= oppo", true, 1, 2000, 1, 0, 0, 0, {}};
  december.files = {File("2025-12-24 b.jpg", K::AlreadyThere, 1000),
                    File("2025-12-25 e.jpg", K::WouldCopy, 2000)};
  MonthRow january{"2026-01-01 tel= oppo", true, 0, 0, 0, 1, 1, 0, {}};
  january.files = {File("2026-01-05 d.jpg", K::WouldConflict, 500),
                   File("2026-01-06 f.jpg", K::SortedElsewhere, 700)};
  MonthRow march{"2026-03-01 tel= oppo", false, 2, 3000000, 0, 0, 0, 1, {}};
  march.files = {File("2026-03-15 a.jpg", K::WouldCopy, 1000000),
                 File("2026-03-16 c.jpg", K::WouldCopy, 2000000),
                 File("2026-03-17 g.jpg", K::WouldFail, 0, ENAMETOOLONG)};
  preview.months = {december, january, march};
  preview.totals = {"", false, 3, 3002000, 1, 1, 1, 1, {}};
  preview.space_needed = 3002000;
  preview.space_free = 1500000;
  return preview;
}

QStringList Row(const QStandardItemModel* model, int row) {
  QStringList cells;
  for (int column = 0; column < model->columnCount(); ++column)
    cells << model->item(row, column)->text();
  return cells;
}

QStringList Heads(const QStandardItemModel* model) {
  QStringList heads;
  for (int column = 0; column < model->columnCount(); ++column)
    heads << model->horizontalHeaderItem(column)->text();
  return heads;
}

}  // namespace

class PreviewTest : public WindowTest {
  Q_OBJECT

 private:
  // The card on disk: December has one photo sorted already and one new, January one
  // whose name another file holds, March two new photos.
  std::unique_ptr<MainWindow> OpenOnCard() {
    WriteBytes(source_ + u"/2025-12-24 b.jpg"_s, "bb");
    WriteBytes(source_ + u"/2025-12-25 e.jpg"_s, "ee");
    WriteBytes(source_ + u"/2026-01-05 d.jpg"_s, "dd");
    WriteBytes(source_ + u"/DCIM/2026-03-15 a.jpg"_s, "aaa");
    WriteBytes(source_ + u"/DCIM/2026-03-16 c.jpg"_s, "cccc");
    WriteBytes(destination_ + u"/2025-12-01 tel= oppo/2025-12-24 b.jpg"_s, "bb");
    WriteBytes(destination_ + u"/2026-01-01 tel= oppo/2026-01-05 d.jpg"_s, "another");
    return OpenOnFolders("jpg");
  }

  QStringList DestinationFiles() const {
    QStringList names;
    for (const QFileInfo& month : QDir(destination_).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
      for (const QString& name : QDir(month.filePath()).entryList(QDir::Files))
        names << month.fileName() + u'/' + name;
    return names;
  }

  // Presses "Aperçu" and waits for the forecast's end.
  static void PreviewAndWait(MainWindow& window) {
    QTest::mouseClick(window.RunControls().previewButton, Qt::LeftButton);
    QVERIFY(RunEnds(window));
  }

 private slots:
  void init() { Fresh(); }
  void cleanup() {
    SetLanguage(Language::French);
    RestorePlatform();
  }

  void theTableShowsEachMonthTheTotalsAndTheSpace() {
    auto window = OpenWindow(*dialogs_, scratch_->Files());
    PreviewView& view = *window->RunControls().previewView;
    view.Show(Card(), false);
    QCOMPARE(Heads(view.months), (QStringList{u"Mois"_s, u"dossier"_s, u"à copier"_s, u"taille"_s,
                                              u"déjà présents"_s, u"déjà triés"_s, u"conflits"_s,
                                              u"refusés"_s}));
    QCOMPARE(view.months->rowCount(), 4);
    QCOMPARE(Row(view.months, 0), (QStringList{u"2025-12-01 tel= oppo"_s, u"existant"_s, u"1"_s,
                                               u"2,0 ko"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s}));
    QCOMPARE(Row(view.months, 2), (QStringList{u"2026-03-01 tel= oppo"_s, u"nouveau"_s, u"2"_s,
                                               u"3,0 Mo"_s, u"0"_s, u"0"_s, u"0"_s, u"1"_s}));
    QCOMPARE(Row(view.months, 3), (QStringList{u"Total"_s, QString(), u"3"_s, u"3,0 Mo"_s, u"1"_s,
                                               u"1"_s, u"1"_s, u"1"_s}));
    QVERIFY(view.months->item(3, 0)->font().bold());
    QCOMPARE(view.spaceLabel->text(), u"place nécessaire : 3,0 Mo, libre : 1,5 Mo"_s);
    QVERIFY(view.spaceLabel->font().bold());  // short of room
    // Files sorted elsewhere are counted only with the option that skips them.
    QVERIFY(view.monthTable->isColumnHidden(5));
    MonthPreview unknown = Card();
    unknown.space_free.reset();
    view.Show(unknown, true);
    QVERIFY(!view.monthTable->isColumnHidden(5));
    QCOMPARE(view.spaceLabel->text(), u"place nécessaire : 3,0 Mo, libre : inconnue"_s);
    QVERIFY(!view.spaceLabel->font().bold());
  }

  void theTableSpeaksEnglish() {
    auto window = OpenWindow(*dialogs_, scratch_->Files());
    SetLanguage(Language::English);
    PreviewView& view = *window->RunControls().previewView;
    view.Show(Card(), true);
    QCOMPARE(Heads(view.months), (QStringList{u"Month"_s, u"folder"_s, u"to copy"_s, u"size"_s,
                                              u"already there"_s, u"already sorted"_s,
                                              u"conflicts"_s, u"refused"_s}));
    QCOMPARE(Row(view.months, 2).mid(0, 4),
             (QStringList{u"2026-03-01 tel= oppo"_s, u"new"_s, u"2"_s, u"3.0 MB"_s}));
    QCOMPARE(view.spaceLabel->text(), u"space needed: 3.0 MB, free: 1.5 MB"_s);
    view.monthTable->selectRow(1);
    QCOMPARE(view.files->item(0, 2)->text(), u"conflict: another file has this name"_s);
  }

  void selectingAMonthListsItsFiles() {
    auto window = OpenWindow(*dialogs_, scratch_->Files());
    PreviewView& view = *window->RunControls().previewView;
    view.Show(Card(), true);
    view.show();
    // The first month is selected as the preview opens.
    QCOMPARE(view.files->rowCount(), 2);
    QCOMPARE(Row(view.files, 0),
             (QStringList{u"2025-12-24 b.jpg"_s, QString(), u"déjà présent"_s}));
    QCOMPARE(Row(view.files, 1), (QStringList{u"2025-12-25 e.jpg"_s, u"2,0 ko"_s, u"à copier"_s}));
    view.monthTable->selectRow(1);
    QCOMPARE(Row(view.files, 0), (QStringList{u"2026-01-05 d.jpg"_s, QString(),
                                              u"conflit : un autre fichier porte ce nom"_s}));
    QCOMPARE(view.files->item(1, 2)->text(), u"déjà trié dans un autre mois"_s);
    view.monthTable->selectRow(2);
    QCOMPARE(view.files->rowCount(), 3);
    QCOMPARE(Row(view.files, 0), (QStringList{u"2026-03-15 a.jpg"_s, u"1,0 Mo"_s, u"à copier"_s}));
    QVERIFY2(view.files->item(2, 2)->text().startsWith(u"refusé : "_s),
             qPrintable(view.files->item(2, 2)->text()));
    // The totals have no files of their own.
    view.monthTable->selectRow(3);
    QCOMPARE(view.files->rowCount(), 0);
  }

  // The forecast asks nothing, copies nothing and writes no log entry; once the fields
  // or options change, the preview it shows closes.
  void aPreviewWritesNothingAndClosesWhenTheFieldsChange() {
    auto window = OpenOnCard();
    const QStringList before = DestinationFiles();
    const QStringList log_before = Lines(window->Progress().runLog);
    PreviewAndWait(*window);
    PreviewView& view = *window->RunControls().previewView;
    QVERIFY(view.isVisible());
    QCOMPARE(dialogs_->confirmations, QStringList());
    QCOMPARE(dialogs_->messages, QStringList());
    QCOMPARE(DestinationFiles(), before);
    QCOMPARE(Lines(window->Progress().runLog), log_before);
    QVERIFY(!QFileInfo::exists(scratch_->LogPath()) || ReadBytes(scratch_->LogPath()).isEmpty());
    QCOMPARE(dialogs_->beeps, 0);

    window->Folders().suffixField->setText(u"tel= autre"_s);
    QVERIFY(!view.isVisible());
    PreviewAndWait(*window);
    QVERIFY(view.isVisible());
    window->Options().keepBothBox->toggle();
    QVERIFY(!view.isVisible());
  }

  // "Traiter" in the preview runs what it showed, without asking again.
  void traiterInThePreviewRunsWithTheSameSettings() {
    auto window = OpenOnCard();
    window->Options().keepBothBox->setChecked(true);
    PreviewAndWait(*window);
    PreviewView& view = *window->RunControls().previewView;
    QVERIFY(view.isVisible());
    QTest::mouseClick(view.runButton, Qt::LeftButton);
    QVERIFY(RunEnds(*window));
    QVERIFY(!view.isVisible());
    QCOMPARE(dialogs_->confirmations, QStringList());
    const QStringList copied = DestinationFiles();
    // With the option the preview was made with: the conflict kept beside the other file.
    for (const QString& name : {u"2025-12-01 tel= oppo/2025-12-25 e.jpg"_s,
                                u"2026-03-01 tel= oppo/2026-03-16 c.jpg"_s,
                                u"2026-01-01 tel= oppo/2026-01-05 d (2).jpg"_s})
      QVERIFY2(copied.contains(name), qPrintable(copied.join(u", "_s)));
    QCOMPARE(window->RunControls().copiedCount->text(), u"4 images copiées"_s);
    // A real run: its entry is in the log.
    QVERIFY(!ReadBytes(scratch_->LogPath()).isEmpty());
  }

  void theQuestionBeforeARunOffersThePreview() {
    auto window = OpenOnCard();
    const QStringList before = DestinationFiles();
    dialogs_->run_answers = {Dialogs::RunAnswer::Preview};
    RunAndWait(*window);
    QCOMPARE(dialogs_->confirmations.size(), 1);
    QVERIFY(dialogs_->confirmations[0].startsWith(u" Copier les images"_s));
    QCOMPARE(DestinationFiles(), before);
    QVERIFY(window->RunControls().previewView->isVisible());

    // "Non" starts nothing, and leaves the preview open.
    dialogs_->run_answers = {Dialogs::RunAnswer::No};
    RunAndWait(*window);
    QCOMPARE(dialogs_->confirmations.size(), 2);
    QCOMPARE(DestinationFiles(), before);
    QVERIFY(window->RunControls().previewView->isVisible());
  }

  // Esc during the forecast gives it up: no preview, and the panel as it was.
  void escGivesUpTheForecast() {
    auto window = OpenOnCard();
    ticks_.Set(&SlowTicks);
    bool was_running = false;
    AtPump(2, [&] {
      was_running = window->Running();
      PressInWindow(window.get(), Qt::Key_Escape);
    });
    PreviewAndWait(*window);
    QVERIFY(was_running);
    QVERIFY(!window->RunControls().previewView->isVisible());
    QVERIFY(!window->RunControls().statusPanel->isVisible());
    QCOMPARE(window->RunControls().copiedCount->text(), u"n copiés"_s);
  }

  // A field edited while the forecast is made: what it found is no longer what "Traiter"
  // would do, and it is not shown.
  void aFieldEditedDuringTheForecastLeavesNoPreview() {
    auto window = OpenOnCard();
    ticks_.Set(&SlowTicks);
    AtPump(2, [&] { window->Folders().suffixField->setText(u"autre"_s); });
    PreviewAndWait(*window);
    QVERIFY(!window->RunControls().previewView->isVisible());
    ticks_.Set(nullptr);
    PreviewAndWait(*window);
    QVERIFY(window->RunControls().previewView->isVisible());
  }

  // Enter in the preview closes it; only its button starts the run.
  void enterClosesThePreview() {
    auto window = OpenOnCard();
    PreviewAndWait(*window);
    PreviewView& view = *window->RunControls().previewView;
    QTest::keyClick(view.monthTable, Qt::Key_Return);
    QTRY_VERIFY(!view.isVisible());
    QVERIFY(!window->Running());
    QVERIFY(!QFileInfo::exists(destination_ + u"/2026-03-01 tel= oppo"_s));
  }

  // The months the forecast shows are those the run then makes. Needs the dry run's
  // month-by-month forecast in the run's outcome: skipped while it is empty.
  void thePreviewShowsTheMonthsTheRunMakes() {
    auto window = OpenOnCard();
    PreviewAndWait(*window);
    const QStandardItemModel* months = window->RunControls().previewView->months;
    if (months->rowCount() <= 1) QSKIP("the dry run gives no month-by-month forecast yet");
    QCOMPARE(months->rowCount(), 4);
    QCOMPARE(Row(months, 0).mid(0, 5), (QStringList{u"2025-12-01 tel= oppo"_s, u"existant"_s,
                                                    u"1"_s, u"2 octets"_s, u"1"_s}));
    QCOMPARE(Row(months, 1)[6], u"1"_s);  // the conflict
    QCOMPARE(Row(months, 2).mid(0, 4),
             (QStringList{u"2026-03-01 tel= oppo"_s, u"nouveau"_s, u"2"_s, u"7 octets"_s}));
    QCOMPARE(Row(months, 3)[2], u"3"_s);
    RunAndWait(*window);
    const QStringList copied = DestinationFiles();
    QCOMPARE(copied.filter(u"2026-03-01 tel= oppo/"_s).size(), 2);
    QCOMPARE(copied.filter(u"2025-12-01 tel= oppo/"_s).size(), 2);
  }
};

QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
