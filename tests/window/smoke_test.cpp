// SPDX-License-Identifier: GPL-3.0-or-later
// The window of the Windows build, once through: settings left by an earlier version
// (Windows-1252, backslashes), a run over folders with accents, and both files saved;
// then a destination that does not exist yet, typed the Windows way.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "window_test_support.h"

using namespace Qt::StringLiterals;

class SmokeTest : public QObject {
  Q_OBJECT

 private slots:
  void sortsAnAccentedTreeFromAnEarlierVersionsSettings() {
    Scratch scratch;
    FakeDialogs dialogs;
    const QString source = QDir::toNativeSeparators(scratch.Path(u"Été 2024"_s));
    const QString destination = QDir::toNativeSeparators(scratch.Path(u"Photos triées"_s));
    WriteBytes(source + u"\\garçon.jpg"_s, "g");
    WriteBytes(source + u"\\2026-03-15 été.jpg"_s, "e");
    QFile photo(source + u"\\garçon.jpg"_s);
    QVERIFY(photo.open(QIODevice::ReadWrite));
    QVERIFY(photo.setFileTime(QDateTime(QDate(2024, 7, 14), QTime(12, 0)),
                              QFileDevice::FileModificationTime));
    photo.close();
    QVERIFY(QDir().mkpath(destination));
    WriteBytes(scratch.SettingsPath(), "[GENERAL]\r\nEdit1.text=" + source.toLatin1() +
                                           "\r\nEdit2.text=" + destination.toLatin1() +
                                           "\r\nEdit3.text=tél= oppo\r\n"_ba.replace("é", "\xE9"));

    auto window = OpenWindow(dialogs, scratch.Files());
    QCOMPARE(window->Folders().sourceField->text(), source);
    QCOMPARE(window->Folders().destinationField->text(), destination);
    QCOMPARE(window->Folders().suffixField->text(), u"tél= oppo"_s);
    RunAndWait(*window);

    QCOMPARE(dialogs.confirmations.size(), 1);
    // The month folder reads the Windows way, as the folders above it do.
    QVERIFY2(dialogs.confirmations[0].endsWith(u"\n\n"_s + destination + u"\\2026-03-01 tél= oppo"_s),
             qPrintable(dialogs.confirmations[0]));
    QCOMPARE(ReadBytes(destination + u"/2024-07-01 tél= oppo/garçon.jpg"_s), "g"_ba);
    QCOMPARE(ReadBytes(destination + u"/2026-03-01 tél= oppo/2026-03-15 été.jpg"_s), "e"_ba);
    QCOMPARE(window->RunControls().copiedCount->text(), u"2 images copiées"_s);
    QVERIFY2(window->RunControls().statusPanel->text().startsWith(u" Terminé en "_s),
             qPrintable(window->RunControls().statusPanel->text()));
    QVERIFY(Lines(window->Progress().progressList).contains(u"SourceFile = "_s + source + u"\\garçon.jpg"_s));
    window->close();

    // Both files are written back in UTF-8, which the Linux build reads as well.
    const QByteArray log = ReadBytes(scratch.LogPath());
    QVERIFY2(log.contains("de <" + source.toUtf8() + ">  2 fichiers dans 0 dossiers\r\n"),
             log.constData());
    QVERIFY(ReadBytes(scratch.SettingsPath()).contains("Edit1.text=" + source.toUtf8() + "\r\n"));
  }

  // Empty fields name no folder: the current one, full of files here, is not counted.
  // A destination typed, even with "/", is counted when it is left, as a chosen one is.
  void emptyFieldsCountNothingAndATypedDestinationIsCounted() {
    Scratch scratch;
    FakeDialogs dialogs;
    WriteBytes(scratch.Path(u"here/a.jpg"_s), "a");
    WriteBytes(scratch.Path(u"here/sub/b.jpg"_s), "b");
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(scratch.Path(u"here"_s)));
    auto window = OpenWindow(dialogs, scratch.Files());
    QCOMPARE(window->Folders().sourceCensus->text(), u"0 fichiers dans 0 dossiers"_s);
    QCOMPARE(window->Folders().destinationCensus->text(), u"0 fichiers dans 0 dossiers"_s);

    window->Folders().destinationField->setFocus();
    QTest::keyClicks(window->Folders().destinationField, scratch.Path(u"here"_s));
    QTest::keyClick(window->Folders().destinationField, Qt::Key_Return);
    QDir::setCurrent(before);
    // Counted on a thread of its own.
    QTRY_COMPARE(window->Folders().destinationCensus->text(), u"2 fichiers dans 1 dossiers"_s);
    QVERIFY(dialogs.confirmations.isEmpty());
    window->close();
  }

  // A missing destination typed with a drive letter is an absolute path to offer to
  // create; one without is relative and refused.
  void aMissingDestinationIsJudgedByWindowsRules() {
    Scratch scratch;
    FakeDialogs dialogs;
    auto window = OpenWindow(dialogs, scratch.Files());
    const QString missing = QDir::toNativeSeparators(scratch.Path(u"Nouveau dossier"_s));
    dialogs.answers = {false};
    window->Folders().destinationField->setText(missing);
    QTest::keyClick(window->Folders().destinationField, Qt::Key_Return);
    QCOMPARE(dialogs.confirmations.size(), 1);
    QVERIFY2(dialogs.confirmations[0].contains(u"<"_s + missing + u"> n'existe pas"_s),
             qPrintable(dialogs.confirmations[0]));
    QVERIFY(dialogs.messages.isEmpty());

    window->Folders().destinationField->setText(u"Photos\\2026"_s);
    QTest::keyClick(window->Folders().destinationField, Qt::Key_Return);
    QCOMPARE(dialogs.confirmations.size(), 1);
    QCOMPARE(dialogs.messages,
             QStringList{u"Problème : la destination doit être un chemin absolu (comme E:\\photos) : <Photos\\2026>"_s});
    window->close();
  }
};

QTEST_MAIN(SmokeTest)
#include "smoke_test.moc"
