// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowLook.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

void MapWindowsFaces() {
  // The Windows face is a bitmap face that no Linux system offers. Measured against its
  // advance widths over the window's own texts at 11, 13 and 16 bold pixels, FreeSans
  // is off by 2.4% on average, Liberation Sans by 3.4%, and DejaVu Sans, which
  // fontconfig would pick, by 13.7%: wide enough to fill the status panel to its edge.
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("FreeSans"), QStringLiteral("Liberation Sans")});
  // Where Arial itself is missing (Wine without Microsoft's fonts), its metric twin;
  // fontconfig makes the same choice on Linux. Qt otherwise falls back to a serif face.
  QFont::insertSubstitutions(QStringLiteral("Arial"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("FreeSans")});
}

FixedRowHeight::FixedRowHeight(int height, QObject* parent)
    : QStyledItemDelegate(parent), height_(height) {}

QSize FixedRowHeight::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
}

QPixmap FolderPicture() {
  QPixmap picture(26, 23);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor outline(128, 96, 0);

  // The tab at the back, then the closed front flap over it.
  QPainterPath back;
  back.moveTo(2, 5);
  back.lineTo(9, 5);
  back.lineTo(11, 7.5);
  back.lineTo(23, 7.5);
  back.lineTo(23, 19);
  back.lineTo(2, 19);
  back.closeSubpath();
  painter.setPen(QPen(outline, 1));
  painter.setBrush(QColor(230, 180, 30));
  painter.drawPath(back);

  QLinearGradient front(0, 9, 0, 20);
  front.setColorAt(0, QColor(255, 236, 120));
  front.setColorAt(1, QColor(245, 200, 40));
  painter.setBrush(front);
  painter.drawRect(QRectF(2, 9.5, 21, 9.5));
  return picture;
}

QIcon AppIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128}) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 128.0, size / 128.0);
    const QPen outline(QColor(168, 119, 0), 2);

    QPainterPath back;
    back.moveTo(10, 104);
    back.lineTo(10, 20);
    back.lineTo(50, 20);
    back.lineTo(58, 30);
    back.lineTo(118, 30);
    back.lineTo(118, 104);
    back.closeSubpath();
    painter.setPen(outline);
    painter.setBrush(QColor(224, 161, 0));
    painter.drawPath(back);

    // The calendar page, slipped in slightly askew, its first day marked.
    painter.save();
    painter.translate(64, 52);
    painter.rotate(-6);
    painter.translate(-64, -52);
    painter.setPen(QPen(QColor(122, 122, 122), 1.5));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(34, 14, 60, 66), 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(217, 52, 43));
    painter.drawRect(QRectF(34, 14, 60, 16));
    painter.setBrush(QColor(189, 189, 189));
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 4; ++col) painter.drawRect(QRectF(40 + 12 * col, 36 + 10 * row, 8, 6));
    }
    painter.setPen(QPen(QColor(217, 52, 43), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(39, 35, 10, 8));
    painter.restore();

    painter.setPen(outline);
    painter.setBrush(QColor(255, 198, 26));
    painter.drawRoundedRect(QRectF(6, 66, 116, 44), 6, 6);
    painter.end();
    icon.addPixmap(picture);
  }
  return icon;
}

int HintStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
  if (hint == SH_ToolTip_WakeUpDelay) return 200;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}
