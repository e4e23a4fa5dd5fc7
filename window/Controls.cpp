// SPDX-License-Identifier: GPL-3.0-or-later
#include "Controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "WindowLook.h"

namespace controls {

QFont Font(const char* family, int pixels, bool bold) {
  QFont font(QString::fromLatin1(family));
  // Sized in pixels, not points, so that the text keeps its proportion to places that are given in
  // pixels too.
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  // Labels draw their text with WindowText and edit fields with Text; setting both lets one
  // function serve either kind.
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  widget->setPalette(palette);
}

void SetColors(QWidget* widget, QPalette::ColorRole back_role, const QColor& back,
               QPalette::ColorRole text_role, const QColor& text) {
  // Starts from the widget's present palette, so roles set by earlier calls are kept. The caller
  // names the roles because widgets differ in which ones they paint with.
  QPalette palette = widget->palette();
  palette.setColor(back_role, back);
  palette.setColor(text_role, text);
  widget->setPalette(palette);
}

QLabel* MakeLabel(QWidget* parent, const char* name, QRect place, const QString& text, int pixels,
                  const QColor* color) {
  // Only the position of `place` lasts: the width and height are replaced when the label is fitted
  // to its text, which therefore needs the text and font set first.
  auto* label = Place<QLabel>(parent, name, place.x(), place.y(), place.width(), place.height());
  label->setText(text);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setFont(Font("Arial", pixels));
  if (color != nullptr) SetTextColor(label, *color);
  // Labels fit their text: the sizes given were measured with the Windows faces, and a
  // face that is a pixel wider must not cut a word.
  label->adjustSize();
  return label;
}

QLabel* MakeCaption(QWidget* parent, const char* name, QRect place, int control_left,
                    const QString& text, int pixels, const QColor* color) {
  QLabel* label = MakeLabel(parent, name, place, text, pixels, color);
  constexpr int kGap = 6;
  // The overlap in pixels, gap included; right() is the last pixel inside, hence the + 1. A label
  // at 10 that is 100 wide, before a control at 108, gives 109 + 1 + 6 - 108 = 8. It moves to 2
  // and ends 6 pixels before the control.
  const int over = label->geometry().right() + 1 + kGap - control_left;
  // A text that already fits stays at its designed place. The move stops at the parent's left
  // edge, even if the gap can't be kept then.
  if (over > 0) label->move(std::max(0, place.x() - over), place.y());
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect place, const QString& text) {
  auto* edit = Place<QLineEdit>(parent, name, place.x(), place.y(), place.width(), place.height());
  edit->setText(text);
  edit->setFont(Font("Arial", 16));
  return edit;
}

QPlainTextEdit* MakeMemo(QWidget* parent, const char* name, QRect place) {
  auto* memo =
      Place<QPlainTextEdit>(parent, name, place.x(), place.y(), place.width(), place.height());
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // With both bars always shown, the area for the text keeps its size as lines are added.
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves on to the next control instead of being typed into the text.
  memo->setTabChangesFocus(true);
  return memo;
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect place, const QString& text) {
  auto* button =
      Place<QPushButton>(parent, name, place.x(), place.y(), place.width(), place.height());
  button->setText(text);
  return button;
}

QToolButton* MakeFolderButton(QWidget* parent, const char* name, QRect place) {
  auto* button =
      Place<QToolButton>(parent, name, place.x(), place.y(), place.width(), place.height());
  button->setIcon(QIcon(FolderPicture()));
  button->setIconSize(QSize(26, 23));
  // A click leaves the keyboard focus where it was, and Tab passes the button by.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace controls
