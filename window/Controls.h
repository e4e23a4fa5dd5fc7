// SPDX-License-Identifier: GPL-3.0-or-later
// The makers of the window's controls, each put at its designed place on the window's
// surface, and the colours and faces they share.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace controls {

inline const QColor kBlue(0, 0, 255);
inline const QColor kMaroon(128, 0, 0);
inline const QColor kYellow(255, 255, 0);

QFont Font(const char* family, int pixels, bool bold = false);
void SetTextColor(QWidget* widget, const QColor& color);
// The text of `widget` in `text`, the background in `back`.
void SetColors(QWidget* widget, QPalette::ColorRole back_role, const QColor& back,
               QPalette::ColorRole text_role, const QColor& text);

template <class W>
W* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* widget = new W(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

QLabel* MakeLabel(QWidget* parent, const char* name, QRect place, const QString& text, int pixels,
                  const QColor* color = nullptr);
// A label before a control that begins at `control_left`: a text too long to end before
// it (a longer language's) grows to the left instead.
QLabel* MakeCaption(QWidget* parent, const char* name, QRect place, int control_left,
                    const QString& text, int pixels, const QColor* color = nullptr);
QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect place, const QString& text);
QPlainTextEdit* MakeMemo(QWidget* parent, const char* name, QRect place);
QPushButton* MakeButton(QWidget* parent, const char* name, QRect place, const QString& text);
QToolButton* MakeFolderButton(QWidget* parent, const char* name, QRect place);

}  // namespace controls
