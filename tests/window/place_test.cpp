// SPDX-License-Identifier: GPL-3.0-or-later
// The window's place kept from one start to the next, and what the destination field and
// the folder browser make of the folder typed in it (a 1920 x 1080 screen).
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "window_test_support.h"

using namespace Qt::StringLiterals;

class PlaceTest : public WindowTest {
  Q_OBJECT

 private slots:
  void init() { Fresh(); }
  void cleanup() { RestorePlatform(); }

  // Centred the first time; then where and as large as it was closed, maximised too,
  // with the settings the file already held left as they were.
  void theWindowOpensWhereItClosed() {
    WriteBytes(scratch_->SettingsPath(), "[GENERAL]\r\nEdit3.text=mon tel\r\n");
    auto window = OpenWindow(*dialogs_, scratch_->Files());
    const QRect screen = window->screen()->availableGeometry();
    QTRY_VERIFY(window->frameGeometry() != window->geometry());
    QVERIFY2(qAbs(window->frameGeometry().center().x() - screen.center().x()) <= 1 &&
                 qAbs(window->frameGeometry().center().y() - screen.center().y()) <= 1,
             qPrintable(u"centre at %1,%2"_s.arg(window->frameGeometry().center().x())
                            .arg(window->frameGeometry().center().y())));
    window->move(100, 50);
    window->resize(1400, 800);
    QTRY_COMPARE(window->pos(), QPoint(100, 50));
    const QRect closed_at = window->frameGeometry();
    QVERIFY(window->close());
    const QByteArray settings = ReadBytes(scratch_->SettingsPath());
    QVERIFY(settings.contains("Edit3.text=mon tel\r\n"));
    QVERIFY2(settings.contains("WindowLeft=100\r\nWindowTop=50\r\n"), settings.constData());
    QVERIFY(settings.contains("WindowMaximized=0\r\n"));

    auto again = OpenWindow(*dialogs_, scratch_->Files());
    QTRY_COMPARE(again->frameGeometry(), closed_at);
    again->showMaximized();
    QTRY_VERIFY(again->isMaximized());
    QVERIFY(again->close());
    QVERIFY(ReadBytes(scratch_->SettingsPath()).contains("WindowLeft=100\r\n"));
    QVERIFY(ReadBytes(scratch_->SettingsPath()).contains("WindowMaximized=1\r\n"));
    auto third = OpenWindow(*dialogs_, scratch_->Files());
    QTRY_VERIFY(third->isMaximized());
  }

  // A place on a screen that is gone, or larger than the screen, is brought back whole.
  void aPlaceOffTheScreenIsBroughtBack() {
    WriteBytes(scratch_->SettingsPath(), "[GENERAL]\r\nWindowLeft=3000\r\nWindowTop=-40\r\n"
                                         "WindowWidth=2500\r\nWindowHeight=700\r\n");
    auto window = OpenWindow(*dialogs_, scratch_->Files());
    const QRect screen = window->screen()->availableGeometry();
    QTRY_VERIFY(window->frameGeometry() != window->geometry());
    QTRY_VERIFY(screen.contains(window->frameGeometry()));
    QCOMPARE(window->frameGeometry().width(), screen.width());
    QCOMPARE(window->frameGeometry().height(), 700);
  }

  // A folder typed into the field is counted as soon as the typing pauses, without Enter
  // and without leaving the field; one that does not exist yet is not asked about then.
  void aTypedDestinationIsCountedAtOnce() {
    WriteBytes(destination_ + u"/2026-03-01 tel= oppo/a.jpg"_s, "a");
    WriteBytes(destination_ + u"/b.jpg"_s, "b");
    auto window = OpenWindow(*dialogs_, scratch_->Files());
    QTest::mouseClick(window->Folders().destinationField, Qt::LeftButton);
    TypeIntoWindow(window.get(), destination_);
    QTRY_COMPARE(window->Folders().destinationCensus->text(), u"2 fichiers dans 1 dossiers"_s);
    TypeIntoWindow(window.get(), u"/new"_s);
    QTest::qWait(600);
    QCOMPARE(window->Folders().destinationCensus->text(), u"2 fichiers dans 1 dossiers"_s);
    QVERIFY(dialogs_->confirmations.isEmpty());
    QVERIFY(window->Folders().destinationField->hasFocus());
  }

  // The folder browser opens at the folder the field names.
  void theFolderBrowserOpensAtTheFieldsFolder() {
    auto window = OpenOnFolders("");
    QTest::mouseClick(window->Folders().destinationButton, Qt::LeftButton);
    QCOMPARE(dialogs_->folder_start, destination_);
    QTest::mouseClick(window->Folders().sourceButton, Qt::LeftButton);
    QCOMPARE(dialogs_->folder_start, source_);
  }
};

QTEST_MAIN(PlaceTest)
#include "place_test.moc"
