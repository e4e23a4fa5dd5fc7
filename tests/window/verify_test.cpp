// SPDX-License-Identifier: GPL-3.0-or-later
// The fourth box: copies read back from the disk, the checksum list beside the run log,
// and the question before a run that cannot fit.
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>

#include "Platform.h"
#include "window_test_support.h"

using namespace Qt::StringLiterals;

class VerifyTest : public WindowTest {
  Q_OBJECT

 private slots:
  void init() { Fresh(); }
  void cleanup() { RestorePlatform(); }

  void verifyBoxReadsEachCopyBackAndListsTheChecksumsBesideTheLog() {
    WriteBytes(source_ + u"/2026-03-15 a.jpg"_s, "a");
    WriteBytes(source_ + u"/2026-03-16 c.jpg"_s, "ccc");
    auto window = OpenOnFolders("jpg");
    QVERIFY(!window->verifyBox->isChecked());  // off unless asked for
    QCOMPARE(window->verifyBox->text(),
             QStringLiteral("vérifier chaque copie (relue sur le disque)"));
    QTest::mouseClick(window->verifyBox, Qt::LeftButton);
    platform::SetFaultHook([](platform::Call call, std::string_view path) {
      return call == platform::Call::ReadBack && path.find("c.jpg") != path.npos ? EIO : 0;
    });
    RunAndWait(*window);

    QCOMPARE(window->copiedCount->text(), QStringLiteral("1 images copiées"));
    const QString march = destination_ + u"/2026-03-01 tel= oppo/"_s;
    QVERIFY(!QFileInfo::exists(march + u"2026-03-16 c.jpg"_s));
    QVERIFY(Lines(window->progressList)
                .contains(QRegularExpression(
                    u"^  échec \\d  ==> .*/2026-03-16 c\\.jpg  \\(erreur d'entrée-sortie\\)$"_s)));
    QString list = scratch_->LogPath();
    list.replace(QRegularExpression(u"\\.log$"_s), u".xxh3"_s);
    QCOMPARE(ReadBytes(list), QByteArray("XXH3 (2026-03-01 tel= oppo/2026-03-15 a.jpg) = "
                                         "e6c632b61e964e1f\n"));

    QVERIFY(window->close());
    QVERIFY(ReadBytes(scratch_->SettingsPath()).contains("CheckBox4.checked=1"));
    auto again = OpenWindow(*dialogs_, scratch_->Files());
    QVERIFY(again->verifyBox->isChecked());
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
    QVERIFY(window->runLog->toPlainText().contains(
        u"place libre inconnue : le système de fichiers de la destination ne donne pas sa "
        "taille, la place n'est pas vérifiée"_s));
    QCOMPARE(window->copiedCount->text(), QStringLiteral("1 images copiées"));
  }
};

QTEST_MAIN(VerifyTest)
#include "verify_test.moc"
