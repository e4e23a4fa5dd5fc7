// SPDX-License-Identifier: GPL-3.0-or-later
// "Traiter" and "STOP (Esc)": a whole run, from its questions through its preparation
// and its walk to its outcome, shown in the window's panels as it goes.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <string>

#include "BackgroundRun.h"
#include "Dialogs.h"
#include "Settings.h"

class FolderPanel;
class OptionsPanel;
class ProgressPanel;
class RunPanel;

// The panels a run reads its parameters from and shows itself in.
struct RunPanels {
  FolderPanel& folders;
  OptionsPanel& options;
  RunPanel& run;
  ProgressPanel& progress;
};

class RunCommand final : public QObject {
  Q_OBJECT

 public:
  // Questions asked through `dialogs`; the run's entry appended to `log_path`.
  RunCommand(RunPanels panels, Dialogs& dialogs, std::string log_path);
  RunCommand(const RunCommand&) = delete;
  RunCommand& operator=(const RunCommand&) = delete;
  // A run still going is stopped and waited for: it reports to this object.
  ~RunCommand() override;

  // "Traiter": asks, then prepares the run off the window's thread.
  void Run();
  // "Aperçu": the run's forecast, a dry run made as "Traiter" makes a run, shown month by
  // month in the preview once it ends. Nothing is asked, and nothing is left in the
  // destination (the dry run's test of which names it takes comes and goes).
  void Preview();
  // "Traiter" in the preview: the run it forecast, without asking again.
  void RunPreviewed();
  // A field or an option changed: the preview shown closes, and one being made is given
  // up, as it no longer tells what "Traiter" would do.
  void PreviewStale();
  // "STOP" and Esc: a walk stops; a preparation is given up, and the run does nothing.
  void Stop();
  // The window closes once the run ends: its end sounds no beeps.
  void EndQuietly() { quiet_ = true; }
  // True from "Traiter" answered to the end of the run or of its preparation.
  bool Running() const { return running_; }
  const RunState& State() const { return state_; }
  LastDisk& Disk() { return last_disk_; }
  // What the fields now say, for a run going.
  void SetSuffix(const std::string& suffix);
  void SetFilterText(const std::string& text);

 signals:
  // The walk is about to begin: the preparation is over and was not given up.
  void walkStarted();
  // A run, or its preparation, has ended and its outcome is shown; Running() is false.
  void runEnded();

 private:
  enum class Start { Asked, Preview, Previewed };
  void Begin(Start how);
  RunParams ParamsFromFields() const;
  // The refusals and the questions before a run (the one about copying only when
  // Asked; none but the refusals for a preview): No when it is not to go.
  Dialogs::RunAnswer Agreed(const RunParams& params, Start how);
  // False when the user would rather not sort into `destination`, which the last run
  // found on another disk.
  bool ConfirmSameDisk(const std::string& destination);
  void Prepared();
  void Walk(bool space_unknown);
  // A run that ends before its walk: the window as it was.
  void GiveUp();
  void SetRunning(bool running);
  // Shows what the walk reported since the last time: lines, counters, extensions.
  void Drain();
  // The walk has ended: its outcome shown, the window free for the next run.
  void End();
  // The dry run of a preview has ended: the window as it was, and the preview shown.
  void EndPreview(const RunOutcome& outcome);
  void Beep();

  RunPanels panels_;
  Dialogs& dialogs_;
  std::string log_path_;
  RunState state_;
  std::unique_ptr<BackgroundRun> run_;  // from "Traiter" answered to the run's end
  std::string destination_;             // of the run being prepared
  LastDisk last_disk_;
  QTimer drain_timer_;
  QTimer beep_timer_;  // the beeps that end a run, a fifth of a second apart
  int beeps_left_ = 0;
  bool running_ = false;
  bool preview_ = false;       // the run going is a preview's dry run
  bool skip_sorted_ = false;   // of the preview going
  bool stale_ = false;         // the fields changed since the preview going started
  bool quiet_ = false;
};
