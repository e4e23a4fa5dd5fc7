// SPDX-License-Identifier: GPL-3.0-or-later
// The window's outer place and size on the screen it opens on, and where its controls go
// when its client area is not the designed one.
#pragma once

#include <QObject>
#include <QRect>
#include <QScrollBar>
#include <QSize>
#include <cstdint>
#include <optional>
#include <vector>

class QWheelEvent;

// The window's outer place and size, frame included, as designed: the usual 8-pixel
// border and 31-pixel caption of Windows around a 1289 x 636 client area.
inline constexpr QRect kFormFrame(332, 227, 1305, 675);
inline constexpr QSize kWindowsFrame(16, 39);
inline constexpr QSize kFormClient = kFormFrame.size() - kWindowsFrame;

// The smallest client area whose controls still neither overlap nor leave the window:
// the progress list and the log keep a usable width, the left column its full height.
// A window smaller than this, on a small screen or at a large scaling, scrolls.
inline constexpr QSize kSmallestClient(900, 620);

// `wanted` (an outer place and size) moved and, where it must be, shrunk so that it lies
// wholly on `screen`, never smaller than `smallest`; its place where it already fits. A
// screen smaller than `smallest` gets the window at its top left corner.
QRect FitInside(const QRect& wanted, const QRect& screen, const QSize& smallest);

// The window's place on the screen and its controls' places in it: they follow a client
// area larger or smaller than the designed one, and scroll under the two bars when it is
// smaller than the smallest.
class WindowFit final : public QObject {
 public:
  // How a control follows a client area larger or smaller than the designed one.
  enum Follows : uint8_t {
    kWidens = 1,         // takes the width gained
    kFollowsRight = 2,   // keeps its distance to the right edge
    kTallerByHalf = 4,   // takes half the height gained
    kLowerByHalf = 8,    // moves down by that half
    kTallerByRest = 16,  // takes the other half
    kTallerByAll = 32,   // takes the whole height gained
  };
  struct Follower {
    QWidget* widget;
    int follows;
  };

  explicit WindowFit(QWidget* window);

  QScrollBar* verticalScroll;
  QScrollBar* horizontalScroll;

  // Notes the designed places of the window's controls: `followers` move or grow with
  // the window, the others keep their places, scrolled with the rest.
  void KeepPlaces(const std::vector<Follower>& followers);
  // The outer place the window last closed at, as the settings kept it.
  void SetSavedFrame(const QRect& frame) { saved_frame_ = frame; }
  // Puts the outer frame on the screen, `frame` the size it adds to the client area.
  void FitToScreen(const QSize& frame);
  // Once the window manager's frame is known, fits the window again with it.
  void FitFrame();
  // Gives the controls their places for the client area's size, scrolled.
  void ArrangeControls();
  // Scrolls so that `widget` (or the control that holds it) is wholly in view.
  void ShowWholly(QWidget* widget);
  // Scrolls the window by what no control took of the wheel; false when it does not
  // scroll.
  bool Wheel(QWheelEvent* event);

 private:
  struct Place {
    QWidget* widget;
    QRect designed;
    int follows;
  };
  // The scroll bars shown or hidden for the client area's size; the size the controls
  // are laid out for.
  QSize FitScrollBars();

  QWidget* window_;
  std::vector<Place> places_;
  std::optional<QRect> saved_frame_;
  bool frame_fitted_ = false;
};
