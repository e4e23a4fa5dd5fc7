// SPDX-License-Identifier: GPL-3.0-or-later
// The program: one window that sorts photos and videos into month folders.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Language.h"
#include "MainWindow.h"
#include "Platform.h"
#include "QtTranslation.h"
#include "Settings.h"
#include "Translate.h"

namespace {

constexpr const char* kUsage = Marked(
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
    "%1"
    "\n"
    "Options :\n"
    "  -h, --help     affiche cette aide\n"
    "  -V, --version  affiche la version\n"
    "  --lang fr|en   la langue de la fenêtre, avant celle de son réglage Langue\n"
    "                 et celle du système\n"
    "Les options communes des programmes Qt (-platform, -style...) sont acceptées.\n"
    "\n"
    "Pour trier depuis un terminal ou un script : trimagor-cli --help\n");
#ifdef _WIN32
constexpr const char* kFilesPlace = Marked(
    "à côté du programme, ou dans %APPDATA%\\trimagor\\ quand le dossier du programme\n"
    "n'est pas accessible en écriture.\n");
#else
constexpr const char* kFilesPlace = Marked(
    "dans ~/.config/trimagor/ ($XDG_CONFIG_HOME/trimagor/) pour un programme installé,\n"
    "à côté du programme pour une copie lancée d'ailleurs.\n");
#endif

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
    const std::string usage = Trf(kUsage, Tr(kFilesPlace));
    std::fputs(help ? usage.c_str() : "Trimagor " TRIMAGOR_VERSION "\n", stdout);
    std::fflush(stdout);
    return true;
  }
  return false;
}

// What "--lang fr|en" or "--lang=en" asked for.
struct LanguageArgument {
  bool given = false;
  std::optional<Language> language;  // none for a name that is no language
  std::string name;
};

// Takes the language option out of the arguments, so that neither Qt nor the folder
// argument sees it.
LanguageArgument TakeLanguage(int& argc, char* argv[]) {
  LanguageArgument asked;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--lang" || arg.starts_with("--lang=")) {
      asked.given = true;
      asked.name = arg == "--lang" ? (i + 1 < argc ? argv[++i] : "") : arg.substr(7);
      asked.language = LanguageNamed(asked.name);
      continue;
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
  argv[argc] = nullptr;
  return asked;
}

// Opens the window in its language with Qt's texts to match, and runs it until it is
// closed: the program's status, or none when it closed to open again in the language
// then chosen in it.
std::optional<int> RunWindow(QApplication& application, std::optional<QString>& start_folder,
               std::optional<Language>& asked, std::optional<Language>& setting) {
  SetLanguage(WindowLanguage(setting, asked));
  InstallQtTranslation(application);
  MainWindow window;
  if (start_folder) window.StartOnFolder(*std::exchange(start_folder, std::nullopt));
  bool again = false;
  // The window is made again rather than worded again: every text it shows comes from
  // where it is made. The box is disabled during a run.
  QObject::connect(&window.Options(), &OptionsPanel::languageChosen, &window, [&] {
    // What is chosen in the box now beats what the command line asked for.
    const std::optional<Language> chosen = window.Options().LanguageChoice();
    asked.reset();
    setting = chosen;
    if (WindowLanguage(chosen, asked) == CurrentLanguage()) return;
    again = window.close();
  });
  window.show();
  const int status = QApplication::exec();
  if (again) return std::nullopt;
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  const LanguageArgument asked = TakeLanguage(argc, argv);
  SetLanguage(asked.language.value_or(LanguageOfUser()));
  if (asked.given && !asked.language) {
    platform::OutputToCallersConsole();
    std::fputs(Trf("Trimagor : langue inconnue « %1 » (fr ou en)\n", asked.name).c_str(), stderr);
    return 2;
  }
  if (PrintedInformation(argc, argv)) return 0;
  QApplication application(argc, argv);
  // What Qt left of the command line once it took its own options.
  std::optional<QString> start_folder;
  if (const QStringList arguments = QCoreApplication::arguments(); arguments.size() > 1) {
    const QString& folder = arguments[1];
    start_folder =
        folder.isEmpty() ? folder : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  }
  std::optional<Language> setting = LoadLanguage(ProgramStoragePaths().settings);
  std::optional<Language> asked_language = asked.language;
  for (;;) {
    if (const auto status = RunWindow(application, start_folder, asked_language, setting))
      return *status;
  }
}
