// SPDX-License-Identifier: GPL-3.0-or-later
// Laptops of 1366 x 768 and 1280 x 720 pixels are smaller than the designed window: it
// must come up whole on them, and a larger window must give its room to the two lists
// that fill up during a run.
#include "WindowFit.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>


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

// The window's outer frame put on the screen where it last closed, or centred on the
// screen it opens on, with `frame` the size that the frame adds to the client area. A
// screen smaller than the smallest window gets one that fits, whose controls scroll.
void WindowFit::FitToScreen(const QSize& frame) {
  QScreen* shown_on = saved_frame_ ? QGuiApplication::screenAt(saved_frame_->center()) : nullptr;
  if (shown_on == nullptr) shown_on = window_->screen();
  if (shown_on == nullptr) return;
  const QRect room = shown_on->availableGeometry();
  const QSize smallest = kSmallestClient.boundedTo(room.size() - frame);
  window_->setMinimumSize(smallest);
  QRect wanted = saved_frame_ ? *saved_frame_ : QRect(QPoint(), kFormFrame.size());
  if (!saved_frame_ || shown_on != QGuiApplication::screenAt(saved_frame_->center()))
    wanted.moveCenter(room.center());
  const QRect outer = FitInside(wanted, room, smallest + frame);
  window_->resize(outer.size() - frame);
  // A window's position is that of its frame.
  window_->move(outer.topLeft());
}

// Once, when the window manager's frame is known: the frame takes the outer size, and
// the client what is left inside it. A frame the user resizes later stays as it is.
void WindowFit::FitFrame() {
  if (frame_fitted_ || !window_->isVisible() || window_->isMaximized()) return;
  const QSize frame = window_->frameGeometry().size() - window_->geometry().size();
  if (frame.isNull()) return;
  frame_fitted_ = true;
  FitToScreen(frame);
}

// At the designed client size every control is at its designed place. Other sizes move
// the width and height gained or lost into the fields, the progress list and the log;
// the extension list follows the right edge and takes the height; the rest stays put.
// Below the smallest size the layout stays the smallest one, and scrolls.
WindowFit::WindowFit(QWidget* window) : QObject(window), window_(window) {
  verticalScroll = new QScrollBar(Qt::Vertical, window);
  horizontalScroll = new QScrollBar(Qt::Horizontal, window);
  for (QScrollBar* bar : {verticalScroll, horizontalScroll}) {
    bar->setObjectName(bar == verticalScroll ? QStringLiteral("verticalScroll")
                                             : QStringLiteral("horizontalScroll"));
    bar->setSingleStep(20);
    bar->hide();
    connect(bar, &QScrollBar::valueChanged, this, &WindowFit::ArrangeControls);
  }
}

void WindowFit::KeepPlaces(const std::vector<Follower>& followers) {
  places_.clear();
  for (const Follower& follower : followers)
    places_.push_back({follower.widget, follower.widget->geometry(), follower.follows});
  // The others keep their places, scrolled with the rest.
  for (QWidget* child : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const bool listed = std::any_of(places_.begin(), places_.end(),
                                    [child](const Place& place) { return place.widget == child; });
    if (!listed && !child->isWindow() && child != verticalScroll && child != horizontalScroll)
      places_.push_back({child, child->geometry(), 0});
  }
}

QSize WindowFit::FitScrollBars() {
  const int extent = window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window_);
  QSize view = window_->size();
  bool across = view.width() < kSmallestClient.width();
  bool down = view.height() < kSmallestClient.height();
  // A bar takes room from the other direction, which may then need its own.
  if (down) view.rwidth() -= extent;
  across = across || view.width() < kSmallestClient.width();
  if (across) view.rheight() -= extent;
  if (!down && view.height() < kSmallestClient.height()) {
    down = true;
    view.rwidth() -= extent;
  }
  const QSize laid_out = view.expandedTo(kSmallestClient);
  verticalScroll->setGeometry(view.width(), 0, extent, view.height());
  verticalScroll->setRange(0, laid_out.height() - view.height());
  verticalScroll->setPageStep(view.height());
  verticalScroll->setVisible(down);
  horizontalScroll->setGeometry(0, view.height(), view.width(), extent);
  horizontalScroll->setRange(0, laid_out.width() - view.width());
  horizontalScroll->setPageStep(view.width());
  horizontalScroll->setVisible(across);
  return laid_out;
}

void WindowFit::ArrangeControls() {
  const QSize laid_out = FitScrollBars();
  const QPoint scrolled(horizontalScroll->value(), verticalScroll->value());
  const int dx = laid_out.width() - kFormClient.width();
  const int dy = laid_out.height() - kFormClient.height();
  const int half = dy / 2;  // the progress list's share; the log takes the rest
  for (const Place& place : places_) {
    const QRect& designed = place.designed;
    const int follows = place.follows;
    const QPoint at = QPoint(designed.x() + (follows & kFollowsRight ? dx : 0),
                             designed.y() + (follows & kLowerByHalf ? half : 0)) - scrolled;
    if ((follows & (kWidens | kTallerByHalf | kTallerByRest | kTallerByAll)) == 0) {
      // A caption keeps the size its text gave it.
      place.widget->move(at);
      continue;
    }
    const int height = designed.height() + (follows & kTallerByHalf ? half : 0) +
                       (follows & kTallerByRest ? dy - half : 0) +
                       (follows & kTallerByAll ? dy : 0);
    place.widget->setGeometry(at.x(), at.y(), designed.width() + (follows & kWidens ? dx : 0), height);
  }
}

void WindowFit::ShowWholly(QWidget* widget) {
  while (widget != nullptr && widget->parentWidget() != window_) widget = widget->parentWidget();
  if (widget == nullptr || widget->isWindow()) return;
  const QRect at = widget->geometry();
  const QRect view(0, 0, verticalScroll->isVisible() ? verticalScroll->x() : window_->width(),
                   horizontalScroll->isVisible() ? horizontalScroll->y() : window_->height());
  const auto bring = [](QScrollBar* bar, int start, int end, int shown) {
    if (!bar->isVisible()) return;
    if (end > shown) bar->setValue(bar->value() + std::min(end - shown, start));
    else if (start < 0) bar->setValue(bar->value() + start);
  };
  bring(verticalScroll, at.top(), at.bottom() + 1, view.height());
  bring(horizontalScroll, at.left(), at.right() + 1, view.width());
}

bool WindowFit::Wheel(QWheelEvent* event) {
  QScrollBar* bar = verticalScroll->isVisible() ? verticalScroll : horizontalScroll;
  if (!bar->isVisible()) return false;
  bar->setValue(bar->value() - event->angleDelta().y() / 2);
  event->accept();
  return true;
}
