// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into the installed window by the package test (LD_PRELOAD): no one is there to
// click, so the program closes its own window through the close box, as a user would,
// once the window is up and has read its files. Closing saves the settings and the
// run log, which is what the test looks at.
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

void CloseWhenShown() {
  QTimer::singleShot(500, [] {
    bool closed = false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible()) closed = widget->close() || closed;
    }
    if (!closed) CloseWhenShown();
  });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(CloseWhenShown)
