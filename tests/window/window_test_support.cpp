// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_test_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Platform.h"
#include "platform/Helpers.h"

namespace {

// Where the walk is held for a test's action.
struct WalkGate {
  // Guards the fields below, which the window's thread and the run's own threads both read and
  // write.
  std::mutex mutex;
  std::condition_variable released;
  int hold_at = 0;  // 0: never
  bool walking = false;  // the window said that the walk begins
  // Looks at the clock counted since AtPump, and only once the gate is armed and `walking` is set.
  int looks = 0;
  bool holding = false;
};
// AtPump arms the gate on the window's thread; the walk then calls SlowTicks, and so HoldIfDue, on
// another thread and stops there at the chosen look. A timer on the window's thread sees
// `holding`, runs the test's action and calls Release.
WalkGate gate;
// Static objects are made on the thread that runs main, the window's.
const std::thread::id kWindowThread = std::this_thread::get_id();

void HoldIfDue() {
  // The window's thread must not wait here: the timer that would release it runs on that same
  // thread, so both would stand still.
  if (std::this_thread::get_id() == kWindowThread) return;
  std::unique_lock<std::mutex> lock(gate.mutex);
  // The order of the tests matters: `looks` advances only when the first two let it. With hold_at
  // 3, looks 1 and 2 return, look 3 holds, and look 4 passes because it is no longer equal.
  if (gate.hold_at == 0 || !gate.walking || ++gate.looks != gate.hold_at) return;
  gate.holding = true;
  // Waiting gives up the mutex, so the timer can read `holding` and Release can clear it. The
  // predicate sends a thread that wakes without a release back to waiting.
  gate.released.wait(lock, [] { return !gate.holding; });
}

// Lets a held thread go on, and does no harm when none is held. With `disarm` the count stops too,
// so no later look can hold.
void Release(bool disarm) {
  {
    const std::lock_guard<std::mutex> lock(gate.mutex);
    gate.holding = false;
    if (disarm) gate.hold_at = 0;
  }
  gate.released.notify_all();
}

}  // namespace

uint32_t SlowTicks() {
  static std::atomic<uint32_t> now{0};
  HoldIfDue();
  // The sum is made atomically, so threads that ask at once get different times: 250, 500, 750.
  // The clock is not set back between tests, and a held look adds its 250 only after the release.
  return now += 250;
}

void AtPump(int n, std::function<void()> action) {
  {
    // All fields are reset under one lock, so a look from another thread can't meet the new
    // `hold_at` with the old count.
    const std::lock_guard<std::mutex> lock(gate.mutex);
    gate.hold_at = n;
    gate.walking = false;
    gate.looks = 0;
    gate.holding = false;
  }
  // The preparation is over, on its own thread, when a window says that the walk begins.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // Only windows that exist at this moment are connected, so a test opens its window before
    // calling AtPump.
    auto* window = qobject_cast<MainWindow*>(widget);
    if (window == nullptr) continue;
    QObject::connect(window, &MainWindow::walkStarted, window, [] {
      const std::lock_guard<std::mutex> lock(gate.mutex);
      gate.walking = true;
    }, Qt::SingleShotConnection);
  }
  // The timer fires only while the window's thread handles events, as it does in RunEnds. It has
  // no parent and deletes itself once the action is due.
  auto* timer = new QTimer;
  timer->setInterval(1);
  QObject::connect(timer, &QTimer::timeout, [timer, action = std::move(action)] {
    {
      // The lock ends with this block, before the action: an action that leads to SlowTicks on
      // another thread, or to Release, needs the mutex.
      const std::lock_guard<std::mutex> lock(gate.mutex);
      if (!gate.holding) return;
    }
    // Stopped before the action, which may handle events itself and would otherwise be started a
    // second time. The deletion is deferred because this lambda belongs to the timer's own
    // connection.
    timer->stop();
    timer->deleteLater();
    action();
    // Only now does the walk go on, so it stood still for the whole action.
    Release(true);
  });
  timer->start();
}

bool RunEnds(const MainWindow& window) {
  QElapsedTimer clock;
  clock.start();
  // qWait handles events between the looks at Running(), so timers and signals from other threads
  // still arrive. The limit is 300000 ms, five minutes.
  while (window.Running()) {
    if (clock.elapsed() > 300000) return false;
    QTest::qWait(2);
  }
  return true;
}

void RunAndWait(MainWindow& window) {
  QTest::mouseClick(window.RunControls().runButton, Qt::LeftButton);
  // qFatal ends the whole test program, not just this test function.
  if (!RunEnds(window)) qFatal("the run did not end");
}

void WindowTest::Fresh() {
  // Replacing the old Scratch removes its folder from the disk. The source and destination are
  // only named here; WriteBytes and OpenOnFolders make them.
  scratch_ = std::make_unique<Scratch>();
  dialogs_ = std::make_unique<FakeDialogs>();
  source_ = scratch_->Path(QStringLiteral("src"));
  destination_ = scratch_->Path(QStringLiteral("dst"));
}

void WindowTest::RestorePlatform() {
  // Comes first so that a walk still held when a test ends early is let go, and so that the gate
  // isn't armed for the next test.
  Release(true);
  ticks_.Set(nullptr);
  faults_.Set(nullptr);
#ifdef TRIMAGOR_HELPER_FOLDER
  platform::SetHelperFolder(TRIMAGOR_HELPER_FOLDER);
#endif
}

std::unique_ptr<MainWindow> WindowTest::OpenOnFolders(const QByteArray& filter) {
  QDir().mkpath(destination_);
  // Written before the window is made, so that it starts with both folders and the filter already
  // in its fields. Earlier settings in this scratch folder are overwritten.
  WriteBytes(scratch_->SettingsPath(), "[GENERAL]\r\nEdit1.text=" + source_.toUtf8() +
                                           "\r\nEdit2.text=" + destination_.toUtf8() +
                                           "\r\nComboBox1.text=" + filter + "\r\n");
  return OpenWindow(*dialogs_, scratch_->Files());
}

#ifdef TRIMAGOR_HELPER_FOLDER
// The date helper is built at the top of the build tree, not beside the test programs.
static const bool kHelperFolderSet = (platform::SetHelperFolder(TRIMAGOR_HELPER_FOLDER), true);
#endif

bool FakeDialogs::Confirm(const QString& message) {
  confirmations << message;
  // Runs after the message is recorded and before an answer is taken, so the callback can still
  // add to `answers`.
  if (on_confirm) on_confirm();
  if (answers.empty()) return true;
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

bool FakeDialogs::ConfirmWarned(const QString& message) {
  // The size before Confirm appends is the place this message will get: with one confirmation
  // already there, 1 is noted and the message becomes confirmations[1].
  warned << static_cast<int>(confirmations.size());
  return Confirm(message);
}

Dialogs::RunAnswer FakeDialogs::ConfirmRun(const QString& message) {
  if (run_answers.empty()) return Dialogs::ConfirmRun(message);
  // A scripted answer bypasses Confirm, so `on_confirm` doesn't run and `answers` keeps its
  // entries.
  confirmations << message;
  const RunAnswer answer = run_answers.front();
  run_answers.pop_front();
  return answer;
}

void FakeDialogs::Message(const QString& text) {
  messages << text;
}

std::optional<QString> FakeDialogs::ChooseFolder(const QString& start) {
  ++folder_requests;
  folder_start = start;
  // Not used up: each call returns the same folder until the test changes it, and no folder if
  // none was set.
  return folder;
}

Dialogs::SaveFailureAnswer FakeDialogs::SaveFailed(const QString& file, const QString& reason) {
  save_failures << file + u'|' + reason;
  if (save_answers.empty()) return SaveFailureAnswer::CloseWithoutSaving;
  const SaveFailureAnswer answer = save_answers.front();
  save_answers.pop_front();
  return answer;
}

void FakeDialogs::Beep() {
  // One clock for all FakeDialogs of the program, started by the first beep. Times are therefore
  // useful as differences, not as times since the test began.
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  ++beeps;
  beep_times << clock.elapsed();
}

Scratch::Scratch() {
  dir_.setAutoRemove(true);
}

QString Scratch::Path(const QString& relative) const {
  return dir_.filePath(relative);
}

QString Scratch::SettingsPath() const {
  return Path(QStringLiteral("Trimagor.ini"));
}

QString Scratch::LogPath() const {
  return Path(QStringLiteral("Trimagor.log"));
}

StoragePaths Scratch::Files() const {
  return {QFile::encodeName(SettingsPath()).toStdString(),
          QFile::encodeName(LogPath()).toStdString()};
}

std::unique_ptr<MainWindow> OpenWindow(FakeDialogs& dialogs, const StoragePaths& files,
                                   const std::optional<QString>& start_folder) {
  auto window = std::make_unique<MainWindow>(dialogs, files);
  if (start_folder) window->StartOnFolder(*start_folder);
  window->show();
  // Start-up ends with the censuses, counted on threads of their own, replacing the
  // placeholders.
  const QString placeholder = QStringLiteral(".---.");
  for (int i = 0; i < 400 && (window->Folders().sourceCensus->text() == placeholder ||
                              window->Folders().destinationCensus->text() == placeholder);
       ++i) {
    // At most 400 waits of 5 ms, about two seconds. If a placeholder is still there after that,
    // the window is returned all the same.
    QTest::qWait(5);
  }
  return window;
}

void TypeIntoWindow(QWidget* window, const QString& text) {
  // windowHandle() is null until the window has been created natively, so it must have been shown.
  // toLatin1() turns a character outside Latin-1 into 0, hence the plain ASCII.
  for (const QChar c : text) QTest::keyClick(window->windowHandle(), c.toLatin1());
}

void PressInWindow(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(window->windowHandle(), key, modifiers);
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  // Makes missing parent folders, so a test can name a deep path at once. An existing file is
  // replaced, not appended to.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  file.write(bytes);
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  // A file that is missing or can't be opened reads as empty, so a test can't tell the two apart
  // from the result alone.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QStringList Lines(const ProgressList* list) {
  QStringList lines;
  for (std::size_t i = 0; i < list->LineCount(); ++i) lines << list->Line(i);
  return lines;
}

QStringList Lines(const QPlainTextEdit* memo) {
  QStringList lines;
  // An empty document still has one block; without this test an empty memo would give one empty
  // line instead of none.
  if (memo->document()->isEmpty()) return lines;
  for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
    lines << block.text();
  }
  return lines;
}
