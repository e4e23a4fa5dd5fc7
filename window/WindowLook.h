// SPDX-License-Identifier: GPL-3.0-or-later
// The window's look beyond its controls' places: the faces, the row heights of the
// lists, the folder picture and the hint timing.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyledItemDelegate>

// Makes "MS Sans Serif", the face of the window and its dialogs, resolve to the packaged
// face whose widths come closest to it, instead of the system's default sans face.
void MapWindowsFaces();

// Rows of one fixed height in a list or a drop-down list.
class FixedRowHeight final : public QStyledItemDelegate {
 public:
  FixedRowHeight(int height, QObject* parent);
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int height_;
};

// A small closed yellow folder, 26 x 23 pixels, for the two folder buttons.
QPixmap FolderPicture();

// The program's icon, the same drawing as the installed one: a yellow folder holding a
// calendar page.
QIcon AppIcon();

// Shows hints 200 ms after the mouse stops over a control instead of Qt's 700 ms.
class HintStyle final : public QProxyStyle {
 public:
  HintStyle() = default;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
};
