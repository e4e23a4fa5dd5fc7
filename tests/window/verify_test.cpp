// SPDX-License-Identifier: GPL-3.0-or-later
// The fourth box: copies read back from the disk, the checksum list at the root of the
// destination, and the question before a run that cannot fit.
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>

#include "Platform.h"
#include "window_test_support.h"

using namespace Qt::StringLiterals;

// The status of "xxhsum -c Trimagor.xxh3" run in `folder`.
int Xxhsum(const QString& folder) {
  QProcess check;
  check.setWorkingDirectory(folder);
  check.start(u"xxhsum"_s, {u"-c"_s, u"Trimagor.xxh3"_s});
  if (!check.waitForFinished(60000)) return -1;
  return check.exitStatus() == QProcess::NormalExit ? check.exitCode() : -1;
}

class VerifyTest : public WindowTest {
  Q_OBJECT

 private slots:
  void init() { Fresh(); }
  void cleanup() { RestorePlatform(); }

  void verifyBoxReadsEachCopyBackAndListsTheChecksumsInTheDestination() {
    WriteBytes(source_ + u"/2026-03-15 a.jpg"_s, "a");
    WriteBytes(source_ + u"/2026-03-16 c.jpg"_s, "ccc");
    auto window = OpenOnFolders("jpg");
    QVERIFY(!window->Options().verifyBox->isChecked());  // off unless asked for
    QCOMPARE(window->Options().verifyBox->text(),
             QStringLiteral("vérifier chaque copie (relue sur le disque)"));
    QTest::mouseClick(window->Options().verifyBox, Qt::LeftButton);
    faults_.Set([](platform::Call call, std::string_view path) {
      return call == platform::Call::ReadBack && path.find("c.jpg") != path.npos ? EIO : 0;
    });
    RunAndWait(*window);

    QCOMPARE(window->RunControls().copiedCount->text(), QStringLiteral("1 images copiées"));
    const QString march = destination_ + u"/2026-03-01 tel= oppo/"_s;
    QVERIFY(!QFileInfo::exists(march + u"2026-03-16 c.jpg"_s));
    QVERIFY(Lines(window->Progress().progressList)
                .contains(QRegularExpression(
                    u"^  échec \\d  ==> .*/2026-03-16 c\\.jpg  \\(erreur d'entrée-sortie\\)$"_s)));
    const QString list = destination_ + u"/Trimagor.xxh3"_s;
    QCOMPARE(ReadBytes(list), QByteArray("XXH3 (2026-03-01 tel= oppo/2026-03-15 a.jpg) = "
                                         "e6c632b61e964e1f\n"));

    QVERIFY(window->close());
    QVERIFY(ReadBytes(scratch_->SettingsPath()).contains("CheckBox4.checked=1"));
    auto again = OpenWindow(*dialogs_, scratch_->Files());
    QVERIFY(again->Options().verifyBox->isChecked());
  }

  // Two runs into two destinations, each with its own list at its root: xxhsum checks
  // each from there, and finds a copy changed by one byte.
  void eachDestinationsListIsCheckedByXxhsumFromItsRoot() {
    if (QStandardPaths::findExecutable(u"xxhsum"_s).isEmpty()) QSKIP("xxhsum is missing");
    WriteBytes(source_ + u"/2026-03-15 a.jpg"_s, QByteArray(300000, 'a'));
    WriteBytes(source_ + u"/deep/2026-04-16 b b.jpg"_s, "b");
    auto window = OpenOnFolders("jpg");
    QTest::mouseClick(window->Options().verifyBox, Qt::LeftButton);
    RunAndWait(*window);
    const QString second = scratch_->Path(u"second"_s);
    QVERIFY(QDir().mkpath(second));
    window->Folders().destinationField->setText(second);
    RunAndWait(*window);
    RunAndWait(*window);  // found there, verified and listed again
    // The second list holds both of its runs, appended.
    QCOMPARE(ReadBytes(destination_ + u"/Trimagor.xxh3"_s).count('\n'), 2);
    QCOMPARE(ReadBytes(second + u"/Trimagor.xxh3"_s).count('\n'), 4);
    QCOMPARE(Xxhsum(destination_), 0);
    QCOMPARE(Xxhsum(second), 0);
    QCOMPARE(ReadBytes(scratch_->LogPath()).count("Trimagor.xxh3"), 3);
    const QString copy = destination_ + u"/2026-03-01 tel= oppo/2026-03-15 a.jpg"_s;
    QByteArray bytes = ReadBytes(copy);
    bytes[123456] = 'b';
    WriteBytes(copy, bytes);
    QVERIFY(Xxhsum(destination_) != 0);
    QCOMPARE(Xxhsum(second), 0);
  }

  // A destination of 1 MiB and 2 MB to copy: the window asks, with both figures, and
  // copies nothing when told no.
  void aRunThatCannotFitIsAskedAboutWithBothFigures() {
    if (::geteuid() != 0) QSKIP("mounting a file system needs root");
    QVERIFY(QDir().mkpath(destination_));
    const QByteArray at = QFile::encodeName(destination_);
    QVERIFY(::mount("trimagor-test", at.constData(), "tmpfs", 0, "size=1m") == 0);
    struct Unmount {
      QByteArray at;
      ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{at};
    WriteBytes(source_ + u"/2026-03-15 a.jpg"_s, QByteArray(1000000, 'a'));
    WriteBytes(source_ + u"/2026-03-15 b.jpg"_s, QByteArray(1000000, 'b'));
    auto window = OpenOnFolders("jpg");
    dialogs_->answers = {true, false};
    RunAndWait(*window);
    QCOMPARE(dialogs_->confirmations.size(), 2);
    QCOMPARE(dialogs_->confirmations[1],
             QStringLiteral(" Pas assez de place sur la destination :\n\n 2,0 Mo à copier, "
                            "1,0 Mo libres sur la destination\n\n Commencer quand même ?"));
    QCOMPARE(dialogs_->warned, QList<int>{1});  // Enter answers No
    QVERIFY(QDir(destination_).isEmpty());
  }

  // A card whose FUSE driver gives no size at all: the run is not asked about as if the
  // card were full; the window says the room could not be checked, and copies.
  void aDiskThatGivesNoSizeIsNotTakenForAFullOne() {
    WriteBytes(source_ + u"/2026-03-15 a.jpg"_s, "a");
    QVERIFY(QDir().mkpath(destination_));
    const std::string destination = destination_.toStdString();
    platform::ScopedSpaceHook hook([&](std::string_view folder, platform::SpaceReport& report) {
      if (folder == destination) report = {};
    });
    auto window = OpenOnFolders("jpg");
    RunAndWait(*window);
    QCOMPARE(dialogs_->confirmations.size(), 1);  // the run's own question only
    QVERIFY(window->Progress().runLog->toPlainText().contains(
        u"place libre inconnue : le système de fichiers de la destination ne donne pas sa "
        "taille, la place n'est pas vérifiée"_s));
    QCOMPARE(window->RunControls().copiedCount->text(), QStringLiteral("1 images copiées"));
  }
};

QTEST_MAIN(VerifyTest)
#include "verify_test.moc"
