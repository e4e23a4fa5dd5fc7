// SPDX-License-Identifier: GPL-3.0-or-later
// The files a run did not copy as asked, named at its end without the progress list.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include "Platform.h"
#include "platform/Faults.h"
#include "window_test_support.h"

using namespace Qt::StringLiterals;

namespace {

// The cells of `table`'s row, tab between them.
QString Row(const QStandardItemModel* table, int row) {
  QStringList cells;
  for (int column = 0; column < table->columnCount(); ++column)
    cells << table->item(row, column)->text();
  return cells.join(u'\t');
}

}  // namespace

class ProblemsTest : public WindowTest {
  Q_OBJECT

 private slots:
  void init() { Fresh(); }
  void cleanup() { RestorePlatform(); }

  // A conflict, a failed copy and a name the disk refused, among files copied well: each
  // one is named with its reason and its target, and can be copied as text.
  void eachFileNotCopiedIsNamedWithItsReason() {
    WriteBytes(source_ + u"/2026-03-15 a.jpg"_s, "a");
    WriteBytes(source_ + u"/2026-03-16 b.jpg"_s, "b");
    WriteBytes(source_ + u"/sub/2026-03-17 c.jpg"_s, "c");
    WriteBytes(source_ + u"/sub/2026-03-18 d.jpg"_s, "d");
    const QString march = destination_ + u"/2026-03-01 tel= oppo/"_s;
    WriteBytes(march + u"2026-03-15 a.jpg"_s, "another photo");
    auto window = OpenOnFolders("jpg");
    platform::ScopedFaultHook faults([](platform::Call call, std::string_view path) {
      using platform::Call;
      if (call == Call::CopyData && path.find("c.jpg") != std::string_view::npos) return EIO;
      const bool naming = call == Call::Link || call == Call::RenameNoReplace;
      return naming && path.ends_with("d.jpg") ? platform::kNameRefused : 0;
    });
    RunAndWait(*window);

    // The panel says what it always said; the button beside "EXIT" says how many.
    QVERIFY2(window->RunControls().statusPanel->text().endsWith(u"  (2 échecs, 1 conflit)"_s),
             qPrintable(window->RunControls().statusPanel->text()));
    QVERIFY(window->RunControls().problemsButton->isVisible());
    QCOMPARE(window->RunControls().problemsButton->text(), u"3 problèmes : voir la liste"_s);
    QVERIFY(!window->RunControls().problemsView->isVisible());
    QTest::mouseClick(window->RunControls().problemsButton, Qt::LeftButton);
    QVERIFY(window->RunControls().problemsView->isVisible());

    // In the order the walk met them, which is the folder listing's.
    const QStandardItemModel* table = window->RunControls().problemsView->rows;
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) rows << Row(table, row);
    rows.sort();
    const QString sub = source_ + u"/sub/"_s;
    const QStringList expected = {
        u"conflit\t"_s + source_ + u"/2026-03-15 a.jpg\tun fichier différent porte déjà ce nom\t"_s +
            march + u"2026-03-15 a.jpg"_s,
        u"échec\t"_s + sub + u"2026-03-17 c.jpg\terreur d'entrée-sortie\t"_s + march +
            u"2026-03-17 c.jpg"_s,
        u"échec\t"_s + sub + u"2026-03-18 d.jpg\tnom que ce support ne peut pas enregistrer\t"_s +
            march + u"2026-03-18 d.jpg"_s,
    };
    QCOMPARE(rows, expected);

    QTest::mouseClick(window->RunControls().problemsView->copyButton, Qt::LeftButton);
    const QStringList copied = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(copied.size(), 3);
    QVERIFY(copied.contains(u"échec : "_s + sub + u"2026-03-18 d.jpg  ==> "_s + march +
                            u"2026-03-18 d.jpg  (nom que ce support ne peut pas enregistrer)"_s));
    window->RunControls().problemsView->close();

    // The panel opens them too.
    QTest::mouseClick(window->RunControls().statusPanel, Qt::LeftButton);
    QVERIFY(window->RunControls().problemsView->isVisible());

    // The next run starts clean, and one without problems says nothing more.
    faults.Restore();
    QVERIFY(QFile::remove(march + u"2026-03-15 a.jpg"_s));
    RunAndWait(*window);
    QVERIFY2(!window->RunControls().statusPanel->text().contains(u'('), qPrintable(window->RunControls().statusPanel->text()));
    QVERIFY(!window->RunControls().problemsButton->isVisible());
    QVERIFY(!window->RunControls().problemsView->isVisible());
    QVERIFY(window->RunControls().statusPanel->toolTip().isEmpty());
  }
};

QTEST_MAIN(ProblemsTest)
#include "problems_test.moc"
