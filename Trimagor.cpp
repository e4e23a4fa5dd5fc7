// SPDX-License-Identifier: GPL-3.0-or-later
// The program: one window that sorts photos and videos into month folders.
#include <QApplication>

#include "Unit1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  TForm1 window;
  Form1 = &window;
  window.show();
  const int status = QApplication::exec();
  Form1 = nullptr;
  return status;
}
