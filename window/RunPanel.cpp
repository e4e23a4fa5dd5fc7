// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunPanel.h"

#include "Controls.h"
#include "QtTexts.h"
#include "RunTexts.h"

using namespace controls;

// Builds the run's buttons, counters and status panel, and takes them through the stages of a run.
// Clicks leave as signals, except on the problems button, which opens its view here. ShowPreparing
// saves what the panel and counters show; then either Unprepared puts it back, or ShowStart and
// ShowOutcome replace it with the new run's figures. In between, ShowCounts rewrites a counter
// only when its number has changed.
RunPanel::RunPanel(QWidget* surface) : QObject(surface) {
  exitButton = MakeButton(surface, "exitButton", {64, 584, 75, 25}, Qtr("EXIT"));
  CreateStatus(surface);
  copiedCount =
      MakeLabel(surface, "copiedCount", {221, 336, 102, 32}, Qtr("n copiés"), 27);
  stopButton = MakeButton(surface, "stopButton", {408, 384, 92, 32}, Qtr("STOP (Esc)"));
  processedCount =
      MakeLabel(surface, "processedCount", {221, 298, 98, 32}, Qtr("n traités"), 27);
  runButton = MakeButton(surface, "runButton", {168, 376, 185, 49}, Qtr("Traiter"));
  runButton->setFont(Font("Arial", 16));
  // Left of "Traiter", as "STOP (Esc)" is right of it.
  previewButton = MakeButton(surface, "previewButton", {64, 384, 92, 32}, Qtr("Aperçu"));
  // Beside "EXIT", in the panel's colours: it speaks of the run the panel ends.
  problemsButton = MakeButton(surface, "problemsButton", {152, 584, 288, 25}, QString());
  SetColors(problemsButton, QPalette::Button, kYellow, QPalette::ButtonText, kMaroon);
  problemsButton->hide();
  problemsView = new ProblemsView(surface);
  previewView = new PreviewView(surface);

  connect(runButton, &QPushButton::clicked, this, &RunPanel::runRequested);
  connect(previewButton, &QPushButton::clicked, this, &RunPanel::previewRequested);
  connect(stopButton, &QPushButton::clicked, this, &RunPanel::stopRequested);
  connect(exitButton, &QPushButton::clicked, this, &RunPanel::exitRequested);
  connect(problemsButton, &QPushButton::clicked, this, &RunPanel::showProblems);
}

void RunPanel::CreateStatus(QWidget* surface) {
  statusPanel = Place<QLabel>(surface, "statusPanel", 64, 440, 417, 41);
  statusPanel->setText(Qtr("Terminé"));
  statusPanel->setAlignment(Qt::AlignCenter);
  statusPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  statusPanel->setFont(Font("MS Sans Serif", 16, true));
  statusPanel->setAutoFillBackground(true);
  SetColors(statusPanel, QPalette::Window, kYellow, QPalette::WindowText, kMaroon);
  statusPanel->hide();
}

// Saves before it overwrites: a second call without Unprepared between would keep the preparing
// text as the one to restore. The counters are saved too, though unchanged here, because a preview
// counts in them before Unprepared.
void RunPanel::ShowPreparing() {
  before_text_ = statusPanel->text();
  before_shown_ = statusPanel->isVisible();
  before_processed_ = processedCount->text();
  before_copied_ = copiedCount->text();
  statusPanel->setText(QString::fromUtf8(PreparingText()));
  statusPanel->show();
}

void RunPanel::Unprepared() {
  statusPanel->setText(before_text_);
  statusPanel->setVisible(before_shown_);
  SetCount(processedCount, before_processed_);
  SetCount(copiedCount, before_copied_);
  // The restored captions match no number held here; -1 differs from any count of 0 or more, so a
  // ShowCounts that came next would write both labels.
  shown_processed_ = shown_copied_ = -1;
}

// Unlike ShowStart, leaves the last run's problems and their button in place, since a preview does
// not replace that run's outcome.
void RunPanel::ShowPreviewStart() {
  statusPanel->setText(Qtr("Aperçu..."));
  shown_processed_ = shown_copied_ = 0;
  SetCount(copiedCount, QString::fromUtf8(CopiedWords()));
  SetCount(processedCount, QString::fromUtf8(ProcessedWords()));
}

void RunPanel::SetCount(QLabel* label, const QString& text) {
  label->setText(text);
  label->adjustSize();
}

void RunPanel::ShowStart() {
  statusPanel->setText(QStringLiteral("..."));
  statusPanel->show();
  shown_processed_ = shown_copied_ = 0;  // the captions below stand for 0
  SetCount(copiedCount, QString::fromUtf8(CopiedWords()));
  SetCount(processedCount, QString::fromUtf8(ProcessedWords()));
  // The last run's problems go only now, not in ShowPreparing, so a run given up before its walk
  // leaves them within reach.
  problems_.clear();
  problemsButton->hide();
  statusPanel->setToolTip(QString());
  problemsView->hide();
}

void RunPanel::ShowCounts(int32_t processed, int32_t copied) {
  // After a start has set both to 0, a report of 3 processed and 0 copied rewrites the processed
  // label alone; the copied one keeps its caption.
  if (shown_processed_ != processed) {
    shown_processed_ = processed;
    SetCount(processedCount, QString::number(processed));
  }
  if (shown_copied_ != copied) {
    shown_copied_ = copied;
    SetCount(copiedCount, QString::number(copied));
  }
}

void RunPanel::ShowOutcome(const OutcomeTexts& texts, std::vector<RunProblem> problems) {
  SetCount(copiedCount, QString::fromStdString(texts.copied));
  SetCount(processedCount, QString::fromStdString(texts.processed));
  statusPanel->setText(QString::fromStdString(texts.panel));
  statusPanel->show();
  problems_ = std::move(problems);
  // Without problems, the button and the tooltip stay as ShowStart left them, hidden and empty.
  if (problems_.empty()) return;
  const QString how = QString::fromStdString(ProblemsButtonText(problems_.size()));
  problemsButton->setText(how);
  problemsButton->show();
  statusPanel->setToolTip(how);
}

void RunPanel::showProblems() {
  if (problems_.empty()) return;
  problemsView->Show(problems_);
  problemsView->show();
  problemsView->raise();
  problemsView->activateWindow();
}
