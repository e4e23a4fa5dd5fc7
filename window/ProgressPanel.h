// SPDX-License-Identifier: GPL-3.0-or-later
// What a run reports as it goes, and what runs left: the progress list and the run log
// with its "reset log" button.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string>

#include "ProgressList.h"

class Dialogs;

class ProgressPanel final : public QObject {
  Q_OBJECT

 public:
  // The run log read from and reset at `log_path`.
  ProgressPanel(QWidget* surface, Dialogs& dialogs, std::string log_path);

  QLabel* progressCaption;  // "suivi"
  ProgressList* progressList;
  QLabel* runLogCaption;  // "fichier log"
  QPlainTextEdit* runLog;
  QPushButton* resetLogButton;  // "reset log"

  // A running walk appends its entry to the file when it ends: the log is not reset then.
  void SetRunning(bool running) { running_ = running; }
  // Shows the run log file as it stands.
  void LoadLog();
  void AppendLog(const std::string& line);
  void resetLogClicked();

 private:
  Dialogs& dialogs_;
  std::string log_path_;
  bool running_ = false;
};
