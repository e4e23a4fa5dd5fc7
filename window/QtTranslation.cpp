// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "Language.h"

namespace {

// Keeps one French translator for Qt's own texts as a direct child of the application, found again
// by this object name, so that a later call can remove it for English or keep it for French.
const QString kName = QStringLiteral("qtTranslation");

}  // namespace

bool InstallQtTranslation(QCoreApplication& application) {
  auto* installed = application.findChild<QTranslator*>(kName, Qt::FindDirectChildrenOnly);
  // Qt speaks English by itself.
  if (CurrentLanguage() == Language::English) {
    if (installed != nullptr) {
      QCoreApplication::removeTranslator(installed);
      delete installed;
    }
    return true;
  }
  if (installed != nullptr) return true;
#ifdef _WIN32
  // A Windows copy carries its Qt with it, wherever it was unzipped.
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
#else
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
  auto* translator = new QTranslator(&application);
  translator->setObjectName(kName);
  if (!translator->load(QStringLiteral("qtbase_fr"), folder) ||
      !QCoreApplication::installTranslator(translator)) {
    // A failed translator must not stay a child: the next French call would find it and return
    // true with no French texts installed.
    delete translator;
    return false;
  }
  return true;
}
