// SPDX-License-Identifier: GPL-3.0-or-later
// "Traiter" and "STOP (Esc)": a whole run, and how the window shows it while it goes.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "BackgroundRun.h"
#include "FolderChecks.h"
#include "Paths.h"
#include "RunDriver.h"
#include "RunPresenter.h"
#include "RunTexts.h"
#include "Unit1.h"
#include "Util.h"

namespace {

std::string Utf8(const QString& text) {
  return text.toStdString();
}
std::string Path(const QString& text) {
  return QFile::encodeName(text).toStdString();
}
// A relative source is the program's current folder's: the run log names it whole, as
// a reader of the log knows no current folder.
std::string SourcePath(const QString& text) {
  const std::string path = Path(text);
  if (TrimBlanks(path).empty() || IsAbsolute(path)) return path;
  return Path(QDir::current().absoluteFilePath(text));
}

// What "Traiter" asks before a run; the folders, and the month folder it shows as an
// example, read with the system's own separators.
QString RunQuestion(const QString& source, const QString& destination, const QString& suffix) {
  const QString shown = QDir::toNativeSeparators(destination);
  return QString::fromStdString(PadRight(" Copier les images du répertoire ", 100)) +
         QStringLiteral("\n\n <") + QDir::toNativeSeparators(source) +
         QStringLiteral(">\n\n vers le répertoire\n\n <") + shown +
         QStringLiteral(">\n\n   dans des sous répertoires de type \n\n") +
         QString::fromStdString(MonthFolder(shown.toStdString(), 2026, 3, suffix.toStdString()));
}

}  // namespace

RunParams TForm1::RunParamsFromFields() const {
  RunParams params;
  params.source = SourcePath(sourceField->text());
  params.destination = Path(destinationField->text());
  params.suffix = Utf8(suffixField->text());
  params.filter_text = Utf8(filterBox->currentText());
  params.source_census = Utf8(sourceCensus->text());
  params.capture_dates = captureDatesBox->isChecked();
  params.keep_both = keepBothBox->isChecked();
  params.skip_sorted = skipSortedBox->isChecked();
  params.verify = verifyBox->isChecked();
  return WindowRunParams(std::move(params), paths_.log);
}

void TForm1::runClicked() {
  if (Running()) return;
  RunParams params = RunParamsFromFields();
  if (const Refusal refusal = CheckRun(params)) {
    // An empty field and the root are refused without a word, as they always were.
    if (refusal.reason != Refusal::Reason::EmptyField && refusal.reason != Refusal::Reason::Root)
      dialogs_.Message(QString::fromStdString(refusal.message));
    return;
  }
  if (!dialogs_.Confirm(
          RunQuestion(sourceField->text(), destinationField->text(), suffixField->text())))
    return;
  if (!ConfirmSameDisk(params.destination)) return;
  const std::string destination = params.destination;

  auto run = std::make_unique<BackgroundRun>(std::move(params), run_state_, filter_, suffix_);
  if (const Refusal refusal = run->Driver().Start()) {
    dialogs_.Message(QString::fromStdString(refusal.message));
    return;
  }
  SpaceFigures space;
  const bool space_said = run->Driver().Space(space) == 0;
  if (space_said && !space.fits() &&
      !dialogs_.ConfirmWarned(QString::fromStdString(NoRoomQuestion(space))))
    return;
  // Once made, the destination tells which disk it is on.
  last_disk_ = DiskOf(destination);
  last_disk_path_ = last_disk_.empty() ? std::string() : destination;
  ShowRunStart(run->Driver());
  if (space_said && !space.known) AppendLog(SpaceUnknownText());
  running_ = true;
  run_ = std::move(run);
  // The end is shown at once; lines and counters a few times a second.
  run_->Launch([this] { QMetaObject::invokeMethod(this, &TForm1::EndRun, Qt::QueuedConnection); });
  drain_timer_.start();
}

void TForm1::EndRun() {
  if (run_ == nullptr) return;
  const RunOutcome outcome = run_->Join();
  drain_timer_.stop();
  DrainRun();
  // The extensions the walk met, with the filter as the field now reads.
  FilterState filter = run_->WalkFilter();
  ::ParseFilter(Utf8(filterBox->currentText()), filter);
  filter_ = std::move(filter);
  problems_ = run_->Relay().Problems();
  run_.reset();
  ShowOutcome(outcome);

  if (!close_after_run_) Beeps();
  running_ = false;
  emit runEnded();
  if (close_after_run_) {
    close_after_run_ = false;
    close();
  }
}

bool TForm1::ConfirmSameDisk(const std::string& destination) {
  if (last_disk_.empty() || destination != last_disk_path_) return true;
  const std::string now = DiskOf(destination);
  if (now.empty() || now == last_disk_) return true;
  return dialogs_.ConfirmWarned(QStringLiteral(" Le répertoire\n\n <") + destinationField->text() +
                          QStringLiteral(">\n\n n'est plus sur le disque du dernier tri.\n\n"
                                         " Trier quand même vers ce disque ?"));
}

void TForm1::ShowRunStart(const RunDriver& run) {
  for (const std::string& line : run.OpeningLines()) AppendLog(line);
  destinationCensus->setText(QString::fromStdString(run.CensusBefore()));
  destinationCensus->adjustSize();
  progressList->Clear();
  statusPanel->setText(QStringLiteral("..."));
  statusPanel->show();
  shown_processed_ = shown_copied_ = 0;  // the captions below stand for 0
  copiedCount->setText(QString::fromUtf8(kCopiedWords));
  copiedCount->adjustSize();
  processedCount->setText(QString::fromUtf8(kProcessedWords));
  processedCount->adjustSize();
  extensionList->clear();
  problems_.clear();
  problemsButton->hide();
  statusPanel->setToolTip(QString());
  problemsView->hide();
}

void TForm1::Beeps() {
  // The pauses hold the window's thread: the outcome is painted before them.
  repaint();
  dialogs_.Beep();
  for (int i = 0; i < 5; ++i) {
    dialogs_.Pause(200);
    dialogs_.Beep();
  }
}

void TForm1::ShowOutcome(const RunOutcome& outcome) {
  const OutcomeTexts texts =
      TextsOfOutcome(outcome, run_state_, Path(destinationField->text()), paths_.log);
  progressList->AppendLines(texts.closing_lines);
  copiedCount->setText(QString::fromStdString(texts.copied));
  copiedCount->adjustSize();
  processedCount->setText(QString::fromStdString(texts.processed));
  processedCount->adjustSize();
  statusPanel->setText(QString::fromStdString(texts.panel));
  statusPanel->show();
  destinationCensus->setText(QString::fromStdString(texts.census));
  destinationCensus->adjustSize();
  for (const std::string& line : outcome.closing_lines) AppendLog(line);
  if (problems_.empty()) return;
  const QString how = QString::fromStdString(ProblemsButtonText(problems_.size()));
  problemsButton->setText(how);
  problemsButton->show();
  statusPanel->setToolTip(how);
}

void TForm1::showProblems() {
  if (problems_.empty()) return;
  problemsView->Show(problems_);
  problemsView->show();
  problemsView->raise();
  problemsView->activateWindow();
}

void TForm1::stopClicked() {
  run_state_.RequestStop();
}

void TForm1::windowKeyDown(int key) {
  if (key == Qt::Key_Escape) run_state_.RequestStop();
}

void TForm1::AppendLog(const std::string& line) {
  runLog->appendPlainText(QString::fromStdString(line));
}

void TForm1::DrainRun() {
  RunRelay::Report report = run_->Relay().Take();
  // A run may list a hundred thousand entries: they reach the list in one insertion.
  if (!report.lines.empty()) progressList->AppendLines(report.lines);
  for (const auto& [extension, index] : report.extensions)
    extensionList->insertItem(static_cast<int>(index), QString::fromStdString(extension));
  ShowCounts(report.processed, report.copied);
}

void TForm1::ShowCounts(int32_t processed, int32_t copied) {
  if (shown_processed_ != processed) {
    shown_processed_ = processed;
    processedCount->setText(QString::number(processed));
    processedCount->adjustSize();
  }
  if (shown_copied_ != copied) {
    shown_copied_ = copied;
    copiedCount->setText(QString::number(copied));
    copiedCount->adjustSize();
  }
}
