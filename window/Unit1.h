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
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "BackgroundRun.h"
#include "Dialogs.h"
#include "Filter.h"
#include "ProblemsView.h"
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

  // The controls; the window owns them. The right column is each one's name on the
  // original form, which the settings file's keys still use (`Edit1.text`...).
  QLabel* titleLabel;              // Label1 "Trimagor"
  QLabel* sourceCaption;           // Label2
  QToolButton* sourceButton;       // SpeedButton1, chooses the source
  QLineEdit* sourceField;          // Edit1
  QLabel* sourceCensus;            // Label7 "12 fichiers dans 3 dossiers"
  QLabel* destinationCaption;      // Label3
  QToolButton* destinationButton;  // SpeedButton2
  QLineEdit* destinationField;     // Edit2
  QLabel* destinationCensus;       // Label8
  QLabel* suffixCaption;           // Label4
  QLineEdit* suffixField;          // Edit3
  QLabel* filterCaption;           // Label11
  QComboBox* filterBox;            // ComboBox1
  QListWidget* filterEntries;      // ListBox1, hidden: the filter's entries
  QLabel* extensionsCaption;       // Label12 "extensions"
  QLabel* extensionsWord;          // Label13 "retenues" / "rejetées"
  QListWidget* extensionList;      // ListBox2, the extensions a run met
  QPushButton* runButton;          // Button1 "Traiter"
  QPushButton* stopButton;         // BitBtn2 "STOP (Esc)"
  QPushButton* exitButton;         // BitBtn1 "EXIT"
  QLabel* processedCount;          // Label6 "n images traitées"
  QLabel* copiedCount;             // Label5 "n images copiées"
  QLabel* statusPanel;             // Panel1 "Terminé en ..."
  QLabel* progressCaption;         // Label10 "suivi"
  ProgressList* progressList;      // Memo1
  QLabel* runLogCaption;           // Label9 "fichier log"
  QPlainTextEdit* runLog;          // Memo2
  QPushButton* resetLogButton;     // BitBtn3 "reset log"
  // Added to the original form, each saved under its own key:
  QCheckBox* captureDatesBox;  // CheckBox1, the month from the photos' capture dates
  QCheckBox* keepBothBox;      // CheckBox2, a different file kept as "NAME (2)"
  QCheckBox* skipSortedBox;    // CheckBox3, a photo sorted into another month stays there
  QCheckBox* verifyBox;        // CheckBox4, each copy read back from the disk
  // Shown after a run that left files not copied as asked; opens problemsView.
  QPushButton* problemsButton;
  ProblemsView* problemsView;  // those files, one row each
  // Shown when the window is smaller than its smallest layout (a small screen at a large
  // scaling): the controls scroll under them.
  QScrollBar* verticalScroll;
  QScrollBar* horizontalScroll;

  // The folder the program was started on (a camera card the desktop offers it): the
  // source when the window first becomes active, as if chosen with the folder button.
  // One that is missing or not a folder leaves the source as it was, and is told why.
  void StartOnFolder(const QString& folder);

  // What the user does with the controls.
  void chooseFolder(QObject* sender);  // both folder buttons
  void destinationKeyDown(int key);
  void destinationLeft();
  // A pause in typing the destination: an existing folder is counted at once.
  void destinationTyped();
  void exitClicked();
  void windowKeyDown(int key);  // sees every key of the window first
  void stopClicked();
  void runClicked();
  void resetLogClicked();
  // Shows the last run's problems, when it had some.
  void showProblems();
  void filterKeyDown(int key);
  void filterChanged();
  // False when `typed` may not be typed into the filter field.
  bool filterKeyAllowed(QChar typed);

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
  void wheelEvent(QWheelEvent* event) override;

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
  // Gives the controls their places for the client area's size, scrolled.
  void ArrangeControls();
  // The scroll bars shown or hidden for the client area's size; the size the controls
  // are laid out for.
  QSize FitScrollBars();
  // Scrolls so that `widget` (or the control that holds it) is wholly in view.
  void ShowWholly(QWidget* widget);
  // The window's place as the settings file kept it, read before it shows; true when it
  // was maximised.
  bool LoadPlace();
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
  std::string suffix_;                  // suffixField's text, the last one allowed
  std::unique_ptr<BackgroundRun> run_;  // from "Traiter" to the run's end
  QTimer drain_timer_;
  int32_t shown_processed_ = -1;
  int32_t shown_copied_ = -1;
  std::vector<RunProblem> problems_;  // the last run's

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
  std::optional<QRect> saved_frame_;  // the outer place the window last closed at
  QTimer destination_count_;  // counts a destination being typed once the typing pauses
  // That count is made on a thread of its own (a folder typed may be a whole disk) and
  // shown when it is done, if the field still names that folder.
  struct TypedCensus {
    std::mutex lock;
    bool done = false;
    std::string text;
  };
  std::shared_ptr<TypedCensus> typed_census_;
  QString typed_census_of_;
  QTimer typed_census_poll_;
  void ShowTypedCensus();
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
