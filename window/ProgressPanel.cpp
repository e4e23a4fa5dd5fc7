// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressPanel.h"

#include "Controls.h"
#include "Dialogs.h"
#include "QtTexts.h"
#include "RunLog.h"
#include "TextFile.h"

using namespace controls;

ProgressPanel::ProgressPanel(QWidget* surface, Dialogs& dialogs, std::string log_path)
    : QObject(surface), dialogs_(dialogs), log_path_(std::move(log_path)) {
  progressList = Place<ProgressList>(surface, "progressList", 560, 280, 585, 177);
  progressList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  progressList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  runLog = MakeMemo(surface, "runLog", {560, 464, 593, 169});
  // What is typed here could never reach the file, which runs only append to.
  runLog->setReadOnly(true);
  runLogCaption =
      MakeCaption(surface, "runLogCaption", {480, 496, 67, 18}, 560, Qtr("fichier log"), 16);
  resetLogButton =
      MakeButton(surface, "resetLogButton", {456, 544, 92, 32}, Qtr("reset log"));
  resetLogButton->setFont(Font("MS Sans Serif", 13));
  progressCaption =
      MakeCaption(surface, "progressCaption", {508, 320, 31, 18}, 560, Qtr("suivi"), 16);
  connect(resetLogButton, &QPushButton::clicked, this, &ProgressPanel::resetLogClicked);
}

void ProgressPanel::LoadLog() {
  LoadedLog log = ::LoadLog(log_path_);
  QString text;
  for (std::size_t i = 0; i < log.lines.size(); ++i) {
    if (i > 0) text += u'\n';
    text += QString::fromStdString(log.lines[i]);
  }
  runLog->setPlainText(text);
}

void ProgressPanel::AppendLog(const std::string& line) {
  runLog->appendPlainText(QString::fromStdString(line));
}

// The run log file is never rewritten from the screen: each run appends its lines to it
// as it stands on disk, so lines that another program (the command line, a second
// window) added meanwhile stay.
void ProgressPanel::resetLogClicked() {
  if (running_) return;
  if (!dialogs_.Confirm(Qtr(" Effacer le fichier log ?"))) return;
  SaveWithRetry(dialogs_, log_path_, [this] { return ReplaceFile(log_path_, {}); });
  runLog->clear();
}
