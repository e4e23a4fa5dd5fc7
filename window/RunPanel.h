// SPDX-License-Identifier: GPL-3.0-or-later
// The run's controls: "Traiter", "STOP (Esc)" and "EXIT", the counters, the status panel
// that ends a run, and the files it could not copy as asked.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <cstdint>
#include <string>
#include <vector>

#include "PreviewView.h"
#include "ProblemsView.h"
#include "RunPresenter.h"

class RunPanel final : public QObject {
  Q_OBJECT

 public:
  explicit RunPanel(QWidget* surface);

  QPushButton* runButton;     // "Traiter"
  QPushButton* previewButton;  // "Aperçu": what "Traiter" would do, month by month
  QPushButton* stopButton;    // "STOP (Esc)"
  QPushButton* exitButton;    // "EXIT"
  QLabel* processedCount;     // "n images traitées"
  QLabel* copiedCount;        // "n images copiées"
  QLabel* statusPanel;        // "Terminé en ..."
  // Shown after a run that left files not copied as asked; opens problemsView.
  QPushButton* problemsButton;
  ProblemsView* problemsView;  // those files, one row each
  PreviewView* previewView;    // the last preview, until the fields change

  // While a run prepares: the panel says so, and what the last run showed is kept
  // for Unprepared.
  void ShowPreparing();
  // A run given up before its walk, or a preview that ended: the panel and the
  // counters as they were before.
  void Unprepared();
  // The walk of a preview begins: the counters count its files, the panel says so.
  void ShowPreviewStart();
  // The emptied counters and panel of a run that starts its walk.
  void ShowStart();
  void ShowCounts(int32_t processed, int32_t copied);
  // The counts, the panel and the problems of a run that ended.
  void ShowOutcome(const OutcomeTexts& texts, std::vector<RunProblem> problems);
  // Shows the last run's problems, when it had some.
  void showProblems();

 signals:
  void runRequested();
  void previewRequested();
  void stopRequested();
  void exitRequested();

 private:
  void CreateStatus(QWidget* surface);
  void SetCount(QLabel* label, const QString& text);

  int32_t shown_processed_ = -1;
  int32_t shown_copied_ = -1;
  std::vector<RunProblem> problems_;  // the last run's
  QString before_text_;               // the panel before a run prepared
  QString before_processed_;          // and the counters
  QString before_copied_;
  bool before_shown_ = false;
};
