// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the folders, the suffix and the filter, the run with its progress,
// and the run log.
#pragma once

// The controls are the window's public face (tests and benchmarks drive them), so their
// classes come with it.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BackgroundRun.h"
#include "Dialogs.h"
#include "Filter.h"
#include "ProgressList.h"
#include "RunDriver.h"
#include "SortWalk.h"
#include "StoragePaths.h"

class TForm1 final : public QWidget {
  Q_OBJECT

 public:
  // The real dialogs; settings and run log next to the executable.
  explicit TForm1(QWidget* parent = nullptr);
  // Questions answered by `dialogs` (which must outlive the window), files at `paths`.
  TForm1(Dialogs& dialogs, StoragePaths paths, QWidget* parent = nullptr);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;
  ~TForm1() override;

  // The controls, named as on the form; the window owns them.
  QLabel* Label1;
  QLabel* Label2;
  QToolButton* SpeedButton1;
  QLineEdit* Edit1;
  QLabel* Label3;
  QToolButton* SpeedButton2;
  QLineEdit* Edit2;
  QLabel* Label4;
  QLineEdit* Edit3;
  ProgressList* Memo1;
  QPushButton* BitBtn1;
  QLabel* Panel1;
  QLabel* Label5;
  QPushButton* BitBtn2;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QPushButton* Button1;
  QPlainTextEdit* Memo2;
  QLabel* Label9;
  QPushButton* BitBtn3;
  QLabel* Label10;
  QLabel* Label11;
  QComboBox* ComboBox1;
  QListWidget* ListBox1;
  QListWidget* ListBox2;
  QLabel* Label12;
  QLabel* Label13;
  // Added to the original form: the month from the photos' own capture dates.
  QCheckBox* CheckBox1;
  // Added to the original form: keep a different file under a taken name as "NAME (2)".
  QCheckBox* CheckBox2;
  // Added to the original form: a photo sorted into another month is not copied again.
  QCheckBox* CheckBox3;
  QCheckBox* CheckBox4;  // read each copy back from the disk

  // The folder the program was started on (a camera card the desktop offers it): the
  // source when the window first becomes active, as if chosen with the folder button.
  // One that is missing or not a folder leaves the source as it was, and is told why.
  void StartOnFolder(const QString& folder);

  // Event handlers, named after their control and event.
  void SpeedButton1Click(QObject* sender);  // both folder buttons
  void Edit2KeyDown(int key);
  void Edit2Exit();
  void BitBtn1Click();
  void FormKeyDown(int key);  // sees every key of the window first
  void BitBtn2Click();
  void Button1Click();
  void BitBtn3Click();
  void ComboBox1KeyDown(int key);
  void ComboBox1Change();
  // False when `typed` may not be typed into the filter field.
  bool ComboBox1KeyPress(QChar typed);

  // Offers to create a missing destination folder.
  void CheckDestination(const QString& folder);
  void CountSource();
  void CountDestination();
  void LoadSettings();
  // Writes the fields and the check boxes; false when the user chose to close without them.
  bool SaveSettings();
  void LoadLog();

  // True while a run is going.
  bool Running() const;
  const RunState& State() const;
  const FilterState& Filter() const;

 signals:
  // A run has ended and its outcome is shown; Running() is false again.
  void runEnded();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // False when the user would rather not sort into `destination`, which the last run
  // found on another disk.
  bool ConfirmSameDisk(const std::string& destination);
  void CreateControls();
  void CreateFolderControls();
  void CreateRunControls();
  void CreateLogAndFilterControls();
  void CreateOptionControls();
  void Wire();
  void FormCreate();
  void FormActivate();
  void TakeStartFolder();
  void ActivateOnce();
  void FitFrame();
  // Puts the outer frame on the screen, `frame` the size it adds to the client area.
  void FitToScreen(const QSize& frame);
  // Notes the form's places of the controls that move or grow with the window.
  void KeepFormPlaces();
  // Gives the controls their places for the client area's size.
  void ArrangeControls();
  void FormClose();
  // Runs `write` until it succeeds or the user gives up on `file`; false when given up.
  template <class Write>
  bool SaveWithRetry(const std::string& file, Write write);
  void AppendLog(const std::string& line);
  // A run's parameters, read from the fields when "Traiter" is pressed.
  RunParams RunParamsFromFields() const;
  // The opening log lines, the emptied progress list and counters of a run.
  void ShowRunStart(const RunDriver& run);
  void Beeps();
  // The counts, the status panel, the census and the closing log lines of a run.
  void ShowOutcome(const RunOutcome& outcome);
  void ParseFilterText();
  // Shows what the walk reported since the last time: lines, counters, extensions.
  void DrainRun();
  void ShowCounts(int32_t processed, int32_t copied);
  // The walk has ended: its outcome shown, the window free for the next run.
  void EndRun();
  bool ShowToolTip(QWidget* widget, QEvent* event);

  std::unique_ptr<QtDialogs> own_dialogs_;
  Dialogs& dialogs_;
  StoragePaths paths_;

  RunState run_state_;
  FilterState filter_;
  std::string suffix_;  // Edit3's text, the last one allowed
  std::unique_ptr<BackgroundRun> run_;  // from "Traiter" to the run's end
  QTimer drain_timer_;
  int32_t shown_processed_ = -1;
  int32_t shown_copied_ = -1;

  // How a control follows a client area larger or smaller than the form's.
  enum Follows : uint8_t {
    kWidens = 1,         // takes the width gained
    kFollowsRight = 2,   // keeps its distance to the right edge
    kTallerByHalf = 4,   // takes half the height gained
    kLowerByHalf = 8,    // moves down by that half
    kTallerByRest = 16,  // takes the other half
    kTallerByAll = 32,   // takes the whole height gained
  };
  struct FormPlace {
    QWidget* widget;
    QRect form;  // its place on the form
    int follows;
  };
  std::vector<FormPlace> form_places_;

  bool activated_ = false;
  bool frame_fitted_ = false;
  // The file system the last run sorted into and the destination path it had: a run
  // into the same path on another disk is asked about first.
  std::string last_disk_;
  std::string last_disk_path_;
  bool running_ = false;
  bool close_after_run_ = false;
  bool checking_destination_ = false;
  std::optional<QString> start_folder_;
};

// The program's window.
extern TForm1* Form1;
