// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the window tests: dialogs answered by the test, scratch folders, and a
// window opened the way the program opens it.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "Dialogs.h"
#include "Platform.h"
#include "StoragePaths.h"
#include "MainWindow.h"

// Answers every question as told and remembers what was asked.
class FakeDialogs final : public Dialogs {
 public:
  std::deque<bool> answers;  // for Confirm, in order; Yes once they run out
  QStringList confirmations;
  QStringList messages;
  QList<int> warned;  // the confirmations with No as their default, by their place
  std::optional<QString> folder;  // what the folder browser returns
  int folder_requests = 0;
  QString folder_start;  // where the folder browser last opened
  std::deque<SaveFailureAnswer> save_answers;  // CloseWithoutSaving once they run out
  QStringList save_failures;                   // "file|reason"
  int beeps = 0;
  QList<qint64> beep_times;  // in milliseconds, on a steady clock
  std::function<void()> on_confirm;  // runs inside Confirm, as a modal dialog would
  // For the question before a run, in order; once they run out, Confirm answers it.
  std::deque<RunAnswer> run_answers;

  bool Confirm(const QString& message) override;
  bool ConfirmWarned(const QString& message) override;
  RunAnswer ConfirmRun(const QString& message) override;
  void Message(const QString& text) override;
  std::optional<QString> ChooseFolder(const QString& start) override;
  SaveFailureAnswer SaveFailed(const QString& file, const QString& reason) override;
  void Beep() override;
};

// A scratch folder with the settings file and run log of the window under test.
class Scratch {
 public:
  Scratch();
  QString Path(const QString& relative) const;
  StoragePaths Files() const;
  QString SettingsPath() const;
  QString LogPath() const;

 private:
  QTemporaryDir dir_;
};

// Creates the window, shows it and waits until it has done its start-up and counted its
// folders; with `start_folder`, as the program started on that folder.
std::unique_ptr<MainWindow> OpenWindow(FakeDialogs& dialogs, const StoragePaths& files,
                                   const std::optional<QString>& start_folder = std::nullopt);

// A test class whose every test function starts with a fresh scratch folder, answered
// dialogs, and a source and a destination folder named in it.
class WindowTest : public QObject {
 protected:
  // From init(): the folders and the dialogs of the next test function.
  void Fresh();
  // From cleanup(): the clock and the fault seam as the program has them.
  void RestorePlatform();
  // Makes the destination, writes the settings that name both folders with `filter`,
  // and opens the window.
  std::unique_ptr<MainWindow> OpenOnFolders(const QByteArray& filter);

  // The clock and the fault seam of this thread, which the window's runs take along.
  platform::ScopedFaultHook faults_{nullptr};
  platform::ScopedTickSource ticks_{nullptr};
  std::unique_ptr<Scratch> scratch_;
  std::unique_ptr<FakeDialogs> dialogs_;
  QString source_;
  QString destination_;
};

// Presses and releases keys as the windowing system delivers them: to the window, which
// hands them to its focus widget. `text` is plain ASCII.
void TypeIntoWindow(QWidget* window, const QString& text);
void PressInWindow(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Lets the walk pump events at every entry, as if each one took a quarter of a second
// (see WindowTest::ticks_).
uint32_t SlowTicks();

// With SlowTicks: holds the walk of the run started next at its `n`th look at the clock,
// calls `action` on the window's thread meanwhile, then lets the walk go on. The walk
// looks at the clock twice at each of its pumps; the run's preparation, before the open
// windows say that the walk begins, is not counted.
void AtPump(int n, std::function<void()> action);

// Waits, answering events, until the window's run has ended; false after minutes.
bool RunEnds(const MainWindow& window);
// Presses "Traiter" and waits for the end of the run it may have started.
void RunAndWait(MainWindow& window);

void WriteBytes(const QString& path, const QByteArray& bytes);
QByteArray ReadBytes(const QString& path);
// The lines of runLog or progressList, one per block.
QStringList Lines(const class QPlainTextEdit* memo);
QStringList Lines(const ProgressList* list);
