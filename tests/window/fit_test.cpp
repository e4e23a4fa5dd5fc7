// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a screen smaller than the form (this program's screen is 1152 x 648,
// see CMakeLists.txt), and its controls in a window larger or smaller than the form.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "Language.h"
#include "WindowFit.h"
#include "window_test_support.h"

namespace {

// The controls a user sees: the hidden filter list and status panel are left out.
QList<QWidget*> ShownControls(const MainWindow& window) {
  QList<QWidget*> shown;
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isVisible()) shown << child;
  return shown;
}

// Every shown control lies whole inside the window's client area, and none covers
// another: what a user cannot see or reach is not there for them.
void CheckControlsFit(const MainWindow& window) {
  const QList<QWidget*> shown = ShownControls(window);
  QVERIFY(shown.size() >= 25);
  for (const QWidget* control : shown) {
    QVERIFY2(window.rect().contains(control->geometry()),
             qPrintable(control->objectName() + QStringLiteral(" leaves the window")));
    for (const QWidget* other : shown)
      QVERIFY2(
          control == other || !control->geometry().intersects(other->geometry()),
          qPrintable(control->objectName() + QStringLiteral(" covers ") + other->objectName()));
  }
}

// Each shown caption, button, check box and drop-down is wide enough for its text.
void CheckTextsFit(const MainWindow& window) {
  for (const QWidget* control : ShownControls(window)) {
    int wanted = 0;
    if (const auto* label = qobject_cast<const QLabel*>(control))
      wanted = label->fontMetrics().horizontalAdvance(label->text());
    else if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QComboBox*>(control))
      wanted = control->sizeHint().width();
    else if (const auto* button = qobject_cast<const QPushButton*>(control))
      wanted = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(u'&')) + 8;
    QVERIFY2(wanted <= control->width(), qPrintable(QStringLiteral("%1: %2 px in %3")
                                                        .arg(control->objectName())
                                                        .arg(wanted)
                                                        .arg(control->width())));
  }
}

}  // namespace

Q_DECLARE_METATYPE(Language)

class FitTest : public WindowTest {
  Q_OBJECT

 private slots:
  void init() { Fresh(); }
  void cleanup() {
    SetLanguage(Language::French);
    RestorePlatform();
  }

  void opensWhollyOnASmallScreen() {
    const auto window = OpenWindow(*dialogs_, scratch_->Files());
    const QRect screen = window->screen()->availableGeometry();
    QCOMPARE(screen.size(), QSize(1152, 648));
    QTRY_VERIFY(window->frameGeometry() != window->geometry());
    QTRY_VERIFY2(screen.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("frame at %1,%2 %3 x %4")
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())));
    // As large as the screen allows, not merely small enough.
    QCOMPARE(window->frameGeometry().width(), screen.width());
    QCOMPARE(window->frameGeometry().height(), screen.height());
    CheckControlsFit(*window);
  }

  // At the form's size every control is where the form had it; a larger window gives
  // its room to the progress list and the log, a smaller one takes it from them.
  void theListsTakeTheRoomGainedOrLost_data() {
    QTest::addColumn<QSize>("client");
    QTest::newRow("the form's") << kFormClient;
    QTest::newRow("larger") << kFormClient + QSize(300, 201);
    QTest::newRow("the smallest") << kSmallestClient;
  }

  void theListsTakeTheRoomGainedOrLost() {
    QFETCH(QSize, client);
    const auto window = OpenWindow(*dialogs_, scratch_->Files());
    window->resize(client);
    QCOMPARE(window->size(), client);
    const QSize gained = client - kFormClient;
    const int half = gained.height() / 2;
    QCOMPARE(window->Progress().progressList->geometry(), QRect(560, 280, 585 + gained.width(), 177 + half));
    QCOMPARE(window->Progress().runLog->geometry(),
             QRect(560, 464 + half, 593 + gained.width(), 169 + gained.height() - half));
    QCOMPARE(window->Options().extensionList->geometry(),
             QRect(1162 + gained.width(), 320, 107, 297 + gained.height()));
    QCOMPARE(window->Folders().sourceField->geometry(), QRect(368, 91, 905 + gained.width(), 26));
    // The left column keeps its places.
    QCOMPARE(window->RunControls().runButton->geometry(), QRect(168, 376, 185, 49));
    QCOMPARE(window->RunControls().exitButton->geometry(), QRect(64, 584, 75, 25));
    CheckControlsFit(*window);
  }

  // In either language, at the form's size (a 1366 x 768 screen's) and on a 1280 x 720
  // screen, every text has room and no control covers another.
  void theTextsFitInEitherLanguage_data() {
    QTest::addColumn<Language>("language");
    QTest::addColumn<QSize>("client");
    for (const auto& [name, language] :
         {std::pair("French", Language::French), std::pair("English", Language::English)}) {
      QTest::addRow("%s, 1366 x 768", name) << language << kFormClient;
      QTest::addRow("%s, 1280 x 720", name) << language << QSize(1280, 675) - kWindowsFrame;
    }
  }

  void theTextsFitInEitherLanguage() {
    QFETCH(Language, language);
    QFETCH(QSize, client);
    SetLanguage(language);
    const auto window = OpenWindow(*dialogs_, scratch_->Files());
    window->resize(client);
    QCOMPARE(window->size(), client);
    CheckControlsFit(*window);
    CheckTextsFit(*window);
  }

  // The outer frame: kept where it fits, moved or shrunk where it does not.
  void theFrameIsPutWhollyOnTheScreen_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("frame");
    const QSize smallest = kSmallestClient + kWindowsFrame;
    QTest::newRow("1920 x 1080: as designed") << QRect(0, 0, 1920, 1080) << kFormFrame;
    QTest::newRow("1366 x 768: moved up and left")
        << QRect(0, 0, 1366, 768) << QRect(61, 93, 1305, 675);
    QTest::newRow("1280 x 720: narrower, at the left edge")
        << QRect(0, 0, 1280, 720) << QRect(0, 45, 1280, 675);
    QTest::newRow("under a 30-pixel panel") << QRect(0, 30, 1366, 738) << QRect(61, 93, 1305, 675);
    QTest::newRow("a second screen to the right")
        << QRect(1920, 0, 1280, 720) << QRect(1920, 45, 1280, 675);
    QTest::newRow("smaller than the smallest window")
        << QRect(0, 0, 800, 600) << QRect(QPoint(0, 0), smallest);
  }

  void theFrameIsPutWhollyOnTheScreen() {
    QFETCH(QRect, screen);
    QFETCH(QRect, frame);
    QCOMPARE(FitInside(kFormFrame, screen, kSmallestClient + kWindowsFrame), frame);
  }
};

QTEST_MAIN(FitTest)
#include "fit_test.moc"
