// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (the folder dialog, the text fields' menus, the buttons of message
// boxes) in French, like the rest of the window.
#pragma once

class QCoreApplication;

// Installs Qt's French translation into `application`: on Linux the one the system's Qt
// came with (Debian's qt6-translations-l10n), on Windows the "translations" folder
// beside the program. False when it is not there; Qt then speaks English.
bool InstallQtTranslation(QCoreApplication& application);
