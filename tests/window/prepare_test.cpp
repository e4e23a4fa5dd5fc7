// SPDX-License-Identifier: GPL-3.0-or-later
// A run prepares off the window's thread: the window answers while the reader of
// capture dates starts, says that it prepares, and Esc gives the run up before it does
// anything.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Platform.h"
#include "platform/Helpers.h"
#include "window_test_support.h"

using namespace Qt::StringLiterals;

class PrepareTest : public WindowTest {
  Q_OBJECT

 private:
  // A reader of capture dates that takes two seconds to start: the real one, started
  // late by a script in its place; capture dates asked, into `destination`.
  std::unique_ptr<MainWindow> OpenWithSlowReader(const QString& destination) {
    return OpenWithReader(destination,
                          "#!/bin/sh\nsleep 2\nexec '" TRIMAGOR_DATE_HELPER "' \"$@\"\n");
  }
  // The same with a reader that never says it is ready: its start fails only once its
  // time is up, long after a user gives up waiting.
  std::unique_ptr<MainWindow> OpenWithSilentReader(const QString& destination) {
    return OpenWithReader(destination, "#!/bin/sh\nexec sleep 600\n");
  }
  std::unique_ptr<MainWindow> OpenWithReader(const QString& destination, const QByteArray& script) {
    WriteBytes(source_ + u"/2026-03-15 a.jpg"_s, "a");
    const QString helpers = scratch_->Path(u"slow"_s);
    WriteBytes(helpers + u"/trimagor-dates"_s, script);
    QFile::setPermissions(helpers + u"/trimagor-dates"_s,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    platform::SetHelperFolder(helpers.toStdString());
    WriteBytes(scratch_->SettingsPath(), "[GENERAL]\r\nEdit1.text=" + source_.toUtf8() +
                                             "\r\nEdit2.text=" + destination.toUtf8() +
                                             "\r\nCheckBox1.checked=1\r\n");
    return OpenWindow(*dialogs_, scratch_->Files());
  }

 private slots:
  void init() { Fresh(); }
  void cleanup() { RestorePlatform(); }

  // While the reader starts, the event loop keeps turning: a timer every 10 ms is served
  // many times, where a window thread held by the start would serve it not once.
  void theWindowAnswersWhileTheDateReaderStarts() {
    QDir().mkpath(destination_);
    auto window = OpenWithSlowReader(destination_);
    int pings = 0;
    qint64 longest_gap = 0;
    QElapsedTimer since;
    QTimer ping;
    ping.setInterval(10);
    QObject::connect(&ping, &QTimer::timeout, [&] {
      longest_gap = std::max(longest_gap, since.restart());
      ++pings;
    });
    bool walking = false;
    QObject::connect(window.get(), &MainWindow::walkStarted, [&] { walking = true; });
    QElapsedTimer preparing;
    preparing.start();
    since.start();
    ping.start();
    QTest::mouseClick(window->RunControls().runButton, Qt::LeftButton);
    QVERIFY(window->Running());
    QCOMPARE(window->RunControls().statusPanel->text(), u"Préparation..."_s);
    QVERIFY(window->RunControls().statusPanel->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(walking, 60000);
    ping.stop();
    const qint64 took = preparing.elapsed();
    qInfo("preparation %lld ms, %d pings, longest gap %lld ms", took, pings, longest_gap);
    QVERIFY(took >= 2000);
    QVERIFY2(pings >= 20, qPrintable(QString::number(pings)));
    QVERIFY(RunEnds(*window));
    QCOMPARE(window->RunControls().copiedCount->text(), u"1 images copiées"_s);
  }

  // Esc while the run prepares: nothing is made, logged or sounded, and the window is
  // as it was before "Traiter". The reader's start is not waited for: one that would
  // fail only after its time is up says nothing of its failure.
  void escapeGivesUpThePreparation_data() {
    QTest::addColumn<bool>("silent");
    QTest::newRow("slow reader") << false;
    QTest::newRow("reader never ready") << true;
  }
  void escapeGivesUpThePreparation() {
    QFETCH(bool, silent);
    const QString missing = scratch_->Path(u"new/photos"_s);
    auto window = silent ? OpenWithSilentReader(missing) : OpenWithSlowReader(missing);
    QTest::mouseClick(window->RunControls().runButton, Qt::LeftButton);
    QVERIFY(window->Running());
    QTest::qWait(300);
    PressInWindow(window.get(), Qt::Key_Escape);
    // Well before the 20 s a reader has to say it is ready.
    QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 15000);
    QVERIFY(!QFileInfo::exists(scratch_->Path(u"new"_s)));
    QVERIFY(Lines(window->Progress().runLog).isEmpty());
    QVERIFY(ReadBytes(scratch_->LogPath()).isEmpty());
    QVERIFY(!window->RunControls().statusPanel->isVisible());
    QVERIFY(dialogs_->messages.isEmpty());
    QTest::qWait(300);
    QCOMPARE(dialogs_->beeps, 0);
  }
};

QTEST_MAIN(PrepareTest)
#include "prepare_test.moc"
