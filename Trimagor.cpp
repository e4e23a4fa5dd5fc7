// SPDX-License-Identifier: GPL-3.0-or-later
// The program: one window that sorts photos and videos into month folders.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "Platform.h"
#include "QtTranslation.h"
#include "MainWindow.h"

namespace {

constexpr const char* kUsage =
    "Usage : Trimagor [options] [DOSSIER]\n"
    "\n"
    "Ouvre la fenêtre qui copie les photos et vidéos d'un dossier source, à toute\n"
    "profondeur, dans des dossiers mensuels « AAAA-MM-01 suffixe » sous un dossier\n"
    "destination. Un fichier déjà présent n'est jamais remplacé ; la source n'est\n"
    "jamais modifiée.\n"
    "\n"
    "DOSSIER, s'il est donné (une carte mémoire que le bureau propose d'ouvrir), devient\n"
    "le dossier origine, comme s'il avait été choisi avec le bouton.\n"
    "\n"
    "La fenêtre garde ses champs dans Trimagor.ini et son journal dans Trimagor.log :\n"
#ifdef _WIN32
    "à côté du programme, ou dans %APPDATA%\\trimagor\\ quand le dossier du programme\n"
    "n'est pas accessible en écriture.\n"
#else
    "dans ~/.config/trimagor/ ($XDG_CONFIG_HOME/trimagor/) pour un programme installé,\n"
    "à côté du programme pour une copie lancée d'ailleurs.\n"
#endif
    "\n"
    "Options :\n"
    "  -h, --help     affiche cette aide\n"
    "  -V, --version  affiche la version\n"
    "Les options communes des programmes Qt (-platform, -style...) sont acceptées.\n"
    "\n"
    "Pour trier depuis un terminal ou un script : trimagor-cli --help\n";

bool Is(const char* arg, const char* short_name, const char* long_name) {
  return std::strcmp(arg, short_name) == 0 || std::strcmp(arg, long_name) == 0;
}

// Answers --help and --version before Qt starts: they need no display, and a
// QApplication without one would end the program instead of printing.
bool PrintedInformation(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const bool help = Is(argv[i], "-h", "--help");
    if (!help && !Is(argv[i], "-V", "--version")) continue;
    // A program of the Windows subsystem starts with no standard output.
    platform::OutputToCallersConsole();
    std::fputs(help ? kUsage : "Trimagor " TRIMAGOR_VERSION "\n", stdout);
    std::fflush(stdout);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (PrintedInformation(argc, argv)) return 0;
  QApplication application(argc, argv);
  InstallQtTranslation(application);
  MainWindow window;
  // What Qt left of the command line once it took its own options.
  if (const QStringList arguments = QCoreApplication::arguments(); arguments.size() > 1) {
    const QString& folder = arguments[1];
    window.StartOnFolder(folder.isEmpty() ? folder
                                          : QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
  }
  window.show();
  return QApplication::exec();
}
