// SPDX-License-Identifier: GPL-3.0-or-later
// Laptops of 1366 x 768 and 1280 x 720 pixels are smaller than the form: the window
// must come up whole on them, and a larger window must give its room to the two lists
// that fill up during a run.
#include "FormFit.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "ProgressList.h"
#include "Unit1.h"

namespace {

// The place along one axis: `start` kept when [start, start + length) fits in
// [low, high), moved in far enough when it does not, `low` when nothing could fit.
int PlaceAlong(int start, int length, int low, int high) {
  return std::max(low, std::min(start, high - length));
}

}  // namespace

QRect FitInside(const QRect& wanted, const QRect& screen, const QSize& smallest) {
  const QSize size = wanted.size().boundedTo(screen.size()).expandedTo(smallest);
  return {PlaceAlong(wanted.x(), size.width(), screen.left(), screen.left() + screen.width()),
          PlaceAlong(wanted.y(), size.height(), screen.top(), screen.top() + screen.height()),
          size.width(), size.height()};
}

// The window's outer frame put on the screen that holds the form's place, with `frame`
// the size that the frame adds to the client area.
void TForm1::FitToScreen(const QSize& frame) {
  QScreen* shown_on = QGuiApplication::screenAt(kFormFrame.center());
  if (shown_on == nullptr) shown_on = screen();
  if (shown_on == nullptr) return;
  setMinimumSize(kSmallestClient);
  const QRect outer = FitInside(kFormFrame, shown_on->availableGeometry(), kSmallestClient + frame);
  resize(outer.size() - frame);
  // A window's position is that of its frame.
  move(outer.topLeft());
}

// Once, when the window manager's frame is known: the frame takes the outer size, and
// the client what is left inside it. A frame the user resizes later stays as it is.
void TForm1::FitFrame() {
  if (frame_fitted_ || !isVisible()) return;
  const QSize frame = frameGeometry().size() - geometry().size();
  if (frame.isNull()) return;
  frame_fitted_ = true;
  FitToScreen(frame);
}

// At the form's client size every control is where the form put it. Other sizes move
// the width and height gained or lost into the fields, the progress list and the log;
// the extension list follows the right edge and takes the height; the rest stays put.
void TForm1::KeepFormPlaces() {
  form_places_ = {
      {sourceField, sourceField->geometry(), kWidens},
      {destinationField, destinationField->geometry(), kWidens},
      {suffixField, suffixField->geometry(), kWidens},
      {filterBox, filterBox->geometry(), kWidens},
      {progressList, progressList->geometry(), kWidens | kTallerByHalf},
      {runLog, runLog->geometry(), kWidens | kLowerByHalf | kTallerByRest},
      // The log's caption and button stay beside it.
      {runLogCaption, runLogCaption->geometry(), kLowerByHalf},
      {resetLogButton, resetLogButton->geometry(), kLowerByHalf},
      {extensionList, extensionList->geometry(), kFollowsRight | kTallerByAll},
      {extensionsCaption, extensionsCaption->geometry(), kFollowsRight},
      {extensionsWord, extensionsWord->geometry(), kFollowsRight},
  };
}

void TForm1::ArrangeControls() {
  const int dx = width() - kFormClient.width();
  const int dy = height() - kFormClient.height();
  const int half = dy / 2;  // the progress list's share; the log takes the rest
  for (const FormPlace& place : form_places_) {
    const QRect& form = place.form;
    const int follows = place.follows;
    const QPoint at(form.x() + (follows & kFollowsRight ? dx : 0),
                    form.y() + (follows & kLowerByHalf ? half : 0));
    if ((follows & (kWidens | kTallerByHalf | kTallerByRest | kTallerByAll)) == 0) {
      // A caption keeps the size its text gave it.
      place.widget->move(at);
      continue;
    }
    const int height = form.height() + (follows & kTallerByHalf ? half : 0) +
                       (follows & kTallerByRest ? dy - half : 0) +
                       (follows & kTallerByAll ? dy : 0);
    place.widget->setGeometry(at.x(), at.y(), form.width() + (follows & kWidens ? dx : 0), height);
  }
}
