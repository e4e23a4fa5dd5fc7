// SPDX-License-Identifier: GPL-3.0-or-later
// The window as it looks: its outer size, the row heights of its lists, and how wide its
// texts come out in the faces that stand in for the Windows ones.
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "window_test_support.h"

class LookTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Scratch> scratch_;
  std::unique_ptr<FakeDialogs> dialogs_;
  std::unique_ptr<MainWindow> window_;

 private slots:
  void init() {
    scratch_ = std::make_unique<Scratch>();
    dialogs_ = std::make_unique<FakeDialogs>();
    window_ = OpenWindow(*dialogs_, scratch_->Files());
  }

  void cleanup() { window_.reset(); }

  void theFrameTakesTheOuterSizeAndPlace() {
    // Qt's offscreen platform draws a 2-pixel frame, as a window manager would a wider one.
    QVERIFY(window_->frameGeometry() != window_->geometry());
    // The first start centres it on the 1920 x 1080 screen.
    QTRY_COMPARE(window_->frameGeometry(), QRect(307, 202, 1305, 675));
  }

  // The heights are the lists' own, not whatever the face in use happens to give.
  void listRowsHaveTheirOwnHeights_data() {
    QTest::addColumn<int>("pixels");
    QTest::newRow("the window's faces") << 0;
    QTest::newRow("a small face") << 6;
    QTest::newRow("a large face") << 30;
  }

  void listRowsHaveTheirOwnHeights() {
    QFETCH(int, pixels);
    QWidget* const lists[] = {window_->Options().filterBox, window_->Options().filterEntries, window_->Options().extensionList};
    for (QWidget* list : lists) {
      if (pixels == 0) continue;
      QFont font = list->font();
      font.setPixelSize(pixels);
      list->setFont(font);
    }
    QCOMPARE(window_->Options().filterBox->view()->sizeHintForRow(1), 18);
    QCOMPARE(window_->Options().filterEntries->count(), 1);  // "*.*"
    QCOMPARE(window_->Options().filterEntries->sizeHintForRow(0), 13);
    window_->Options().extensionList->addItem(QStringLiteral("jpg"));
    QCOMPARE(window_->Options().extensionList->sizeHintForRow(0), 18);
  }

  // Widths of the Windows bitmap face at the same sizes (made bold, it adds one pixel to
  // each character); DejaVu Sans, the system's usual stand-in, is 11 to 18% wider.
  void textsOfTheWindowsFaceKeepTheirWidths_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("progress line, 11 px")
        << "progressList"
        << "  copie 12  ==> /media/photos/2026-03-01 tel= oppo/2026-03-15 101112.jpg" << 365;
    QTest::newRow("letters, 11 px")
        << "runLog"
        << QStringLiteral(
               "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 éèêàçùô")
        << 434;
    QTest::newRow("button, 13 px") << "resetLogButton"
                                   << "reset log" << 52;
    QTest::newRow("status, 16 px bold")
        << "statusPanel" << QStringLiteral(" Terminé en 12s 40ms") << 176;
    QTest::newRow("long status, 16 px bold")
        << "statusPanel" << QStringLiteral(" Stoppé au bout de 75mn 59s  (12345 échecs)") << 371;
  }

  void textsOfTheWindowsFaceKeepTheirWidths() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(int, width);
    const auto* widget = window_->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    const int shown = QFontMetrics(widget->font()).horizontalAdvance(text);
    QVERIFY2(std::abs(shown - width) * 10 <= width,
             qPrintable(QStringLiteral("%1 px instead of %2 in %3")
                            .arg(shown)
                            .arg(width)
                            .arg(widget->font().toString())));
    if (control == u"statusPanel") QVERIFY(shown < window_->RunControls().statusPanel->contentsRect().width());
  }

  // The captions' widths on the form, where they were measured in Arial.
  void captionsKeepTheFormsWidths_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("width");
    const std::pair<const char*, int> rows[] = {
        {"sourceCaption", 181},  {"destinationCaption", 209}, {"suffixCaption", 349},
        {"copiedCount", 102},    {"processedCount", 98},      {"runLogCaption", 67},
        {"progressCaption", 31}, {"filterCaption", 154},      {"extensionsCaption", 74}};
    for (const auto& [label, width] : rows) QTest::newRow(label) << label << width;
  }

  void captionsKeepTheFormsWidths() {
    QFETCH(QString, label);
    QFETCH(int, width);
    const auto* caption = window_->findChild<QLabel*>(label);
    QVERIFY(caption != nullptr);
    const int shown = QFontMetrics(caption->font()).horizontalAdvance(caption->text());
    QVERIFY2(std::abs(shown - width) * 100 <= width * 6,
             qPrintable(QStringLiteral("%1 px instead of %2").arg(shown).arg(width)));
  }
};

QTEST_MAIN(LookTest)
#include "look_test.moc"
