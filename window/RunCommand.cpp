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

// The checksum list lives beside the run log: "<name>.xxh3" for "<name>.log".
std::string ChecksumsPath(const std::string& log) {
  const std::string ending = ".log";
  if (log.size() > ending.size() && log.compare(log.size() - ending.size(), ending.size(), ending) == 0)
    return log.substr(0, log.size() - ending.size()) + ".xxh3";
  return log + ".xxh3";
}

QString NoRoomQuestion(const SpaceFigures& space) {
  return QStringLiteral(" Pas assez de place sur la destination :\n\n ") +
         QString::fromStdString(SpaceFiguresText(space.needed, space.free)) +
         QStringLiteral("\n\n Commencer quand même ?");
}

}  // namespace

RunParams TForm1::RunParamsFromFields() const {
  RunParams params;
  params.source = SourcePath(sourceField->text());
  params.destination = Path(destinationField->text());
  params.suffix = Utf8(suffixField->text());
  params.filter_text = Utf8(filterBox->currentText());
  params.capture_dates = captureDatesBox->isChecked();
  // The window asks about a missing destination when it is typed; a run into one the
  // user did not create makes it, as the month folders always made their parents.
  params.create_destination = true;
  params.keep_both = keepBothBox->isChecked();
  params.skip_sorted = skipSortedBox->isChecked();
  params.log_path = paths_.log;
  params.verify = verifyBox->isChecked();
  if (params.verify) params.checksums_path = ChecksumsPath(paths_.log);
  params.source_census = Utf8(sourceCensus->text());
  return params;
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
  if (!dialogs_.Confirm(RunQuestion(sourceField->text(), destinationField->text(), suffixField->text()))) return;
  if (!ConfirmSameDisk(params.destination)) return;
  const std::string destination = params.destination;

  auto run = std::make_unique<BackgroundRun>(std::move(params), run_state_, filter_, suffix_);
  if (const Refusal refusal = run->Driver().Start()) {
    dialogs_.Message(QString::fromStdString(refusal.message));
    return;
  }
  if (SpaceFigures space; run->Driver().Space(space) == 0 && !space.fits() &&
      !dialogs_.Confirm(NoRoomQuestion(space))) {
    return;
  }
  // Once made, the destination tells which disk it is on.
  last_disk_ = DiskOf(destination);
  last_disk_path_ = last_disk_.empty() ? std::string() : destination;
  ShowRunStart(run->Driver());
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
  return dialogs_.Confirm(QStringLiteral(" Le répertoire\n\n <") + destinationField->text() +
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
}

void TForm1::Beeps() {
  statusPanel->repaint();
  dialogs_.Beep();
  for (int i = 0; i < 5; ++i) {
    dialogs_.Pause(200);
    dialogs_.Beep();
  }
}

void TForm1::ShowOutcome(const RunOutcome& outcome) {
  if (outcome.flush_error != 0)
    progressList->AppendLines("  échec de l'écriture sur disque de " + ShowablePath(Path(destinationField->text())) +
                       "  (" + ErrorReason(outcome.flush_error) + ")");
  if (outcome.checksums_error != 0)
    progressList->AppendLines("  échec de l'écriture de la liste des sommes de contrôle " +
                       ShowablePath(ChecksumsPath(paths_.log)) + "  (" +
                       ErrorReason(outcome.checksums_error) + ")");
  if (outcome.log_error != 0)
    progressList->AppendLines("  échec de l'écriture du journal " + ShowablePath(paths_.log) + "  (" +
                       ErrorReason(outcome.log_error) + ")");
  progressList->AppendLines(
      " " + ClosingCountsText(run_state_.AlreadyThereCount, run_state_.BytesCopied, false));
  copiedCount->setText(QString::fromStdString(CopiedText(run_state_.CopiedCount)));
  copiedCount->adjustSize();
  processedCount->setText(QString::fromStdString(ProcessedText(run_state_.ProcessedCount)));
  processedCount->adjustSize();
  copiedCount->repaint();
  processedCount->repaint();
  std::string panel =
      PanelText(outcome.stopped, outcome.elapsed_ms, run_state_.FailedCount, run_state_.ConflictCount);
  if (!outcome.dates_given_up.empty()) panel += kDatesGivenUpNote;
  statusPanel->setText(QString::fromStdString(panel));
  statusPanel->show();
  destinationCensus->setText(QString::fromStdString(outcome.census_after));
  destinationCensus->adjustSize();
  for (const std::string& line : outcome.closing_lines) AppendLog(line);
}

void TForm1::stopClicked() {
  run_state_.StopRequested = true;
}

void TForm1::windowKeyDown(int key) {
  if (key == Qt::Key_Escape) run_state_.StopRequested = true;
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
