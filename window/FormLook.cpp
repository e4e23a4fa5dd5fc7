/*
 * Draws the folder picture with QPainter as two outlined shapes, back then front, and answers one
 * style hint itself while leaving the others to the proxied style.
 */
#include "FormLook.h"

#include <QPainter>
#include <QPainterPath>

QPixmap FolderPicture() {
  QPixmap picture(26, 23);
  // A new QPixmap holds undefined pixels, so the area around the folder must be cleared first.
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
  // Ends at y 19 like the back, so only the back's top edge and tab show above it.
  painter.drawRect(QRectF(2, 9.5, 21, 9.5));
  return picture;
}

int HintStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
  if (hint == SH_ToolTip_WakeUpDelay) return 200;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}
