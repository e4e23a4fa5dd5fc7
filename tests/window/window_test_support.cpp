// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "Platform.h"
#include "platform/Helpers.h"

uint32_t SlowTicks() {
  static uint32_t now = 0;
  return now += 250;
}

void AtPump(int n, std::function<void()> action) {
  auto* timer = new QTimer;
  timer->setInterval(0);
  auto count = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, count, n, action = std::move(action)] {
    if (++*count < n) return;
    timer->stop();
    timer->deleteLater();
    action();
  });
  timer->start();
}

void WindowTest::Fresh() {
  scratch_ = std::make_unique<Scratch>();
  dialogs_ = std::make_unique<FakeDialogs>();
  source_ = scratch_->Path(QStringLiteral("src"));
  destination_ = scratch_->Path(QStringLiteral("dst"));
}

void WindowTest::RestorePlatform() {
  platform::SetTickSource(nullptr);
  platform::SetFaultHook(nullptr);
#ifdef TRIMAGOR_HELPER_FOLDER
  platform::SetHelperFolder(TRIMAGOR_HELPER_FOLDER);
#endif
}

std::unique_ptr<TForm1> WindowTest::OpenOnFolders(const QByteArray& filter) {
  QDir().mkpath(destination_);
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
  if (on_confirm) on_confirm();
  if (answers.empty()) return true;
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

void FakeDialogs::Message(const QString& text) {
  messages << text;
}

std::optional<QString> FakeDialogs::ChooseFolder() {
  ++folder_requests;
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
  ++beeps;
}

void FakeDialogs::Pause(int milliseconds) {
  paused_ms += milliseconds;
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

std::unique_ptr<TForm1> OpenWindow(FakeDialogs& dialogs, const StoragePaths& files,
                                   const std::optional<QString>& start_folder) {
  auto window = std::make_unique<TForm1>(dialogs, files);
  if (start_folder) window->StartOnFolder(*start_folder);
  window->show();
  // Start-up ends with the censuses replacing the form's placeholder.
  for (int i = 0; i < 200 && window->Label7->text() == QStringLiteral(".---."); ++i) {
    QTest::qWait(5);
  }
  return window;
}

void TypeIntoWindow(QWidget* window, const QString& text) {
  for (const QChar c : text) QTest::keyClick(window->windowHandle(), c.toLatin1());
}

void PressInWindow(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(window->windowHandle(), key, modifiers);
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  file.write(bytes);
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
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
  if (memo->document()->isEmpty()) return lines;
  for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
    lines << block.text();
  }
  return lines;
}
