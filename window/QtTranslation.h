// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (the folder dialog, the text fields' menus, the buttons of message
// boxes) in the window's language.
#pragma once

class QCoreApplication;

// Gives `application` Qt's texts in the current language (Language.h), in place of any
// given before. In French, installs Qt's French translation: on Linux the one the
// system's Qt came with (Debian's qt6-translations-l10n), on Windows the "translations"
// folder beside the program; false when it is not there, and Qt then speaks English. In
// English, Qt's own texts serve.
bool InstallQtTranslation(QCoreApplication& application);
