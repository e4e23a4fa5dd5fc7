// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the folders with their counts, the run with its buttons and
// counters, its progress and the run log, and the options of a run, each a panel that
// owns its controls; the run itself; the settings read when the window first becomes
// active and written when it closes.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "Dialogs.h"
#include "FolderPanel.h"
#include "OptionsPanel.h"
#include "ProgressPanel.h"
#include "RunCommand.h"
#include "RunPanel.h"
#include "StoragePaths.h"
#include "WindowFit.h"

// The settings file and run log of this program, next to it or in the user's folder.
StoragePaths ProgramStoragePaths();

class MainWindow final : public QWidget {
  Q_OBJECT

 public:
  // The real dialogs; settings and run log next to the executable.
  explicit MainWindow(QWidget* parent = nullptr);
  // Questions answered by `dialogs` (which must outlive the window), files at `paths`.
  MainWindow(Dialogs& dialogs, StoragePaths paths, QWidget* parent = nullptr);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow() override;

  // The panels and their controls (tests and benchmarks drive them).
  FolderPanel& Folders() const { return *folders_; }
  RunPanel& RunControls() const { return *run_panel_; }
  ProgressPanel& Progress() const { return *progress_; }
  OptionsPanel& Options() const { return *options_; }
  WindowFit& Fit() const { return *fit_; }

  // The folder the program was started on (a camera card the desktop offers it): the
  // source when the window first becomes active, as if chosen with the folder button.
  void StartOnFolder(const QString& folder) { start_folder_ = folder; }

  // True while a run prepares or goes.
  bool Running() const { return run_->Running(); }
  const RunState& State() const { return run_->State(); }

 signals:
  // The preparation of a run is over and its walk begins.
  void walkStarted();
  // A run, or its preparation, has ended; Running() is false again.
  void runEnded();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void CreatePanels();
  void Wire();
  void WireStalePreview();
  // Before the window shows: its place, its colour.
  void Prepare();
  // Once, when it first becomes active: the settings, the log and the censuses.
  void ActivateOnce();
  bool KeyPressed(QWidget* widget, const QKeyEvent* key);
  bool ShowToolTip(QWidget* widget, QEvent* event);

  std::unique_ptr<QtDialogs> own_dialogs_;
  Dialogs& dialogs_;
  StoragePaths paths_;
  // The panels are the window's Qt children; the run is destroyed first, as it reports
  // to them.
  FolderPanel* folders_ = nullptr;
  RunPanel* run_panel_ = nullptr;
  ProgressPanel* progress_ = nullptr;
  OptionsPanel* options_ = nullptr;
  WindowFit* fit_ = nullptr;
  std::unique_ptr<RunCommand> run_;

  bool activated_ = false;
  bool close_after_run_ = false;
  std::optional<QString> start_folder_;
};
