// SPDX-License-Identifier: GPL-3.0-or-later
// A 1920 x 1080 screen at 200 % (see CMakeLists.txt): 960 x 540 of the desktop's pixels,
// less than the window's smallest layout. The window fits the screen and its controls
// scroll, so that every one of them can be reached.
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include "WindowFit.h"
#include "window_test_support.h"

namespace {

// Whether `control` lies wholly in the part of the window the scroll bars leave.
bool InView(const MainWindow& window, const QWidget* control) {
  const QRect view(0, 0, window.Fit().verticalScroll->x(), window.height());
  return view.contains(control->geometry());
}

}  // namespace

class ScaledTest : public WindowTest {
  Q_OBJECT

 private slots:
  void init() { Fresh(); }
  void cleanup() { RestorePlatform(); }

  void everyControlCanBeReached() {
    auto window = OpenWindow(*dialogs_, scratch_->Files());
    const QRect screen = window->screen()->availableGeometry();
    QCOMPARE(screen.size(), QSize(960, 540));
    QTRY_VERIFY(window->frameGeometry() != window->geometry());
    QTRY_VERIFY(screen.contains(window->frameGeometry()));
    QVERIFY(window->Fit().verticalScroll->isVisible());
    QVERIFY(!window->Fit().horizontalScroll->isVisible());

    // Each control is in view at the top or at the bottom of the scroll.
    QList<QWidget*> hidden_at_top;
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isVisible() && child != window->Fit().verticalScroll && !InView(*window, child))
        hidden_at_top << child;
    QVERIFY(hidden_at_top.contains(window->RunControls().exitButton));
    window->Fit().verticalScroll->setValue(window->Fit().verticalScroll->maximum());
    for (const QWidget* control : hidden_at_top)
      QVERIFY2(InView(*window, control), qPrintable(control->objectName()));

    // Tab to a control out of view brings it in; so does the wheel over the window.
    window->Fit().verticalScroll->setValue(0);
    window->Options().verifyBox->setFocus(Qt::TabFocusReason);
    QVERIFY(InView(*window, window->Options().verifyBox));
    window->Fit().verticalScroll->setValue(0);
    QWheelEvent wheel(QPointF(5, 5), window->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.get(), &wheel);
    QVERIFY(window->Fit().verticalScroll->value() > 0);
  }
};

QTEST_MAIN(ScaledTest)
#include "scaled_test.moc"
