// The drawn parts of the window's look: the folder picture and the hint timing.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QProxyStyle>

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
