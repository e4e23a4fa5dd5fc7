// SPDX-License-Identifier: GPL-3.0-or-later
// The window's outer place and size on the screen it opens on, and where its controls go
// when its client area is not the form's.
#pragma once

#include <QRect>
#include <QSize>

// The form's outer place and size, frame included, as designed: the usual 8-pixel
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
