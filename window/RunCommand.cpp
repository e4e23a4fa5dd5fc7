// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunCommand.h"

#include <QDir>
#include <QFile>

#include "Dialogs.h"
#include "FolderChecks.h"
#include "FolderPanel.h"
#include "OptionsPanel.h"
#include "Paths.h"
#include "ProgressPanel.h"
#include "RunPanel.h"
#include "RunPresenter.h"
#include "RunTexts.h"
#include "Util.h"

namespace {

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
  return QString::fromStdString(RunQuestionText(QDir::toNativeSeparators(source).toStdString(),
                                                QDir::toNativeSeparators(destination).toStdString(),
                                                suffix.toStdString()));
}

// What a run into the last run's destination path, now on another disk, asks first.
QString OtherDiskQuestion(const QString& destination) {
  return QString::fromStdString(OtherDiskQuestionText(destination.toStdString()));
}

constexpr int kBeeps = 6;

}  // namespace

RunCommand::RunCommand(RunPanels panels, Dialogs& dialogs, std::string log_path)
    : panels_(panels), dialogs_(dialogs), log_path_(std::move(log_path)) {
  drain_timer_.setInterval(100);
  connect(&drain_timer_, &QTimer::timeout, this, &RunCommand::Drain);
  beep_timer_.setInterval(200);
  beep_timer_.setTimerType(Qt::PreciseTimer);
  connect(&beep_timer_, &QTimer::timeout, this, &RunCommand::Beep);
}

RunCommand::~RunCommand() {
  run_.reset();
}

RunParams RunCommand::ParamsFromFields() const {
  const FolderPanel& folders = panels_.folders;
  const OptionsPanel& options = panels_.options;
  RunParams params;
  params.source = SourcePath(folders.sourceField->text());
  params.destination = Path(folders.destinationField->text());
  params.suffix = folders.suffixField->text().toStdString();
  params.filter_text = options.FilterText();
  // A census still being counted is counted afresh by the run.
  params.source_census = folders.SourceCensus();
  params.capture_dates = options.captureDatesBox->isChecked();
  params.keep_both = options.keepBothBox->isChecked();
  params.skip_sorted = options.skipSortedBox->isChecked();
  params.verify = options.verifyBox->isChecked();
  return WindowRunParams(std::move(params), log_path_);
}

Dialogs::RunAnswer RunCommand::Agreed(const RunParams& params, Start how) {
  using Answer = Dialogs::RunAnswer;
  if (const Refusal refusal = CheckRun(params)) {
    // An empty field and the root are refused without a word, as they always were.
    if (refusal.reason != Refusal::Reason::EmptyField && refusal.reason != Refusal::Reason::Root)
      dialogs_.Message(QString::fromStdString(refusal.message));
    return Answer::No;
  }
  const FolderPanel& folders = panels_.folders;
  Answer answer = how == Start::Preview ? Answer::Preview : Answer::Run;
  if (how == Start::Asked)
    answer = dialogs_.ConfirmRun(RunQuestion(folders.sourceField->text(),
                                             folders.destinationField->text(),
                                             folders.suffixField->text()));
  // A preview writes nothing: the disk it would write to is for the run to ask about.
  if (answer != Answer::Run) return answer;
  return ConfirmSameDisk(params.destination) ? Answer::Run : Answer::No;
}

bool RunCommand::ConfirmSameDisk(const std::string& destination) {
  if (last_disk_.disk.empty() || destination != last_disk_.path) return true;
  const std::string now = DiskOf(destination);
  if (now.empty() || now == last_disk_.disk) return true;
  return dialogs_.ConfirmWarned(OtherDiskQuestion(panels_.folders.destinationField->text()));
}

void RunCommand::Run() {
  Begin(Start::Asked);
}

void RunCommand::Preview() {
  Begin(Start::Preview);
}

void RunCommand::RunPreviewed() {
  Begin(Start::Previewed);
}

void RunCommand::PreviewStale() {
  stale_ = true;
  panels_.run.previewView->hide();
  // A forecast of other fields is of no use: it is given up rather than walked on.
  if (running_ && preview_) Stop();
}

void RunCommand::Begin(Start how) {
  if (running_) return;
  RunParams params = ParamsFromFields();
  const Dialogs::RunAnswer answer = Agreed(params, how);
  if (answer == Dialogs::RunAnswer::No) return;
  // What a preview showed is stale once a run or another preview starts.
  panels_.run.previewView->hide();
  preview_ = answer == Dialogs::RunAnswer::Preview;
  stale_ = false;
  params.dry_run = preview_;
  skip_sorted_ = params.skip_sorted;
  destination_ = params.destination;
  run_ = std::make_unique<BackgroundRun>(std::move(params), state_, panels_.options.Filter(),
                                         panels_.folders.Suffix());
  SetRunning(true);
  panels_.run.ShowPreparing();
  run_->Prepare(
      [this] { QMetaObject::invokeMethod(this, &RunCommand::Prepared, Qt::QueuedConnection); });
}

void RunCommand::Prepared() {
  if (run_ == nullptr) return;
  const BackgroundRun::Preparation& prepared = run_->Prepared();
  if (run_->Cancelled()) return GiveUp();
  if (prepared.refusal) {
    dialogs_.Message(QString::fromStdString(prepared.refusal.message));
    return GiveUp();
  }
  const SpaceFigures& space = prepared.space;
  // A preview shows the space itself, against the space free.
  if (!preview_ && prepared.space_said && !space.fits() &&
      !dialogs_.ConfirmWarned(QString::fromStdString(NoRoomQuestion(space))))
    return GiveUp();
  Walk(prepared.space_said && !space.known);
}

void RunCommand::Walk(bool space_unknown) {
  const RunDriver& driver = run_->Driver();
  if (!preview_) {
    // Once made, the destination tells which disk it is on.
    last_disk_.disk = DiskOf(destination_);
    last_disk_.path = last_disk_.disk.empty() ? std::string() : destination_;
    // A preview's dry run writes no entry to the run log.
    for (const std::string& line : driver.OpeningLines()) panels_.progress.AppendLog(line);
  }
  panels_.folders.ShowDestinationCensus(driver.CensusBefore());
  panels_.progress.progressList->Clear();
  panels_.options.extensionList->clear();
  if (preview_) {
    panels_.run.ShowPreviewStart();
  } else {
    panels_.run.ShowStart();
    if (space_unknown) panels_.progress.AppendLog(SpaceUnknownText());
  }
  emit walkStarted();
  // The end is shown at once; lines and counters a few times a second.
  run_->Launch([this] { QMetaObject::invokeMethod(this, &RunCommand::End, Qt::QueuedConnection); });
  drain_timer_.start();
}

void RunCommand::GiveUp() {
  run_.reset();
  panels_.run.Unprepared();
  SetRunning(false);
  emit runEnded();
}

void RunCommand::SetRunning(bool running) {
  running_ = running;
  panels_.folders.SetRunning(running);
  panels_.progress.SetRunning(running);
  panels_.options.SetRunning(running);
}

void RunCommand::Stop() {
  if (!running_) return;
  if (run_ != nullptr) run_->Cancel();
  state_.RequestStop();
}

void RunCommand::SetSuffix(const std::string& suffix) {
  if (run_ != nullptr) run_->Relay().SetSuffix(suffix);
}

void RunCommand::SetFilterText(const std::string& text) {
  if (run_ != nullptr) run_->Relay().SetFilterText(text);
}

void RunCommand::Drain() {
  RunRelay::Report report = run_->Relay().Take();
  // A run may list a hundred thousand entries: they reach the list in one insertion.
  if (!report.lines.empty()) panels_.progress.progressList->AppendLines(report.lines);
  for (const auto& [extension, index] : report.extensions) {
    panels_.options.extensionList->insertItem(static_cast<int>(index),
                                              QString::fromStdString(extension));
  }
  panels_.run.ShowCounts(report.processed, report.copied);
}

void RunCommand::End() {
  if (run_ == nullptr) return;
  const RunOutcome outcome = run_->Join();
  drain_timer_.stop();
  Drain();
  // The extensions the walk met, with the filter as the field now reads.
  panels_.options.TakeWalkFilter(run_->WalkFilter());
  std::vector<RunProblem> problems = run_->Relay().Problems();
  run_.reset();
  if (preview_) return EndPreview(outcome);
  const OutcomeTexts texts = TextsOfOutcome(
      outcome, state_, Path(panels_.folders.destinationField->text()), log_path_);
  panels_.progress.progressList->AppendLines(texts.closing_lines);
  panels_.run.ShowOutcome(texts, std::move(problems));
  panels_.folders.ShowDestinationCensus(texts.census);
  for (const std::string& line : outcome.closing_lines) panels_.progress.AppendLog(line);
  if (!quiet_) {
    beeps_left_ = kBeeps;
    Beep();
    beep_timer_.start();
  }
  quiet_ = false;
  SetRunning(false);
  emit runEnded();
}

void RunCommand::EndPreview(const RunOutcome& outcome) {
  panels_.run.Unprepared();
  quiet_ = false;
  SetRunning(false);
  // A preview given up shows nothing: its months would be a part of the run's; nor does
  // one whose fields changed as it was made.
  if (!outcome.stopped && !stale_) {
    PreviewView& view = *panels_.run.previewView;
    view.Show(outcome.preview, skip_sorted_);
    view.show();
    view.raise();
    view.activateWindow();
  }
  emit runEnded();
}

void RunCommand::Beep() {
  if (beeps_left_ <= 0) return beep_timer_.stop();
  --beeps_left_;
  dialogs_.Beep();
  if (beeps_left_ == 0) beep_timer_.stop();
}
