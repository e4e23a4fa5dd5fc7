// SPDX-License-Identifier: GPL-3.0-or-later
#include "Options.h"

#include <cstddef>
#include <string_view>

namespace {

// Options that take a value, and where it goes.
std::string* ValueSlot(std::string_view name, CliOptions& options) {
  if (name == "--suffix") return &options.suffix;
  if (name == "--filter") return &options.filter;
  if (name == "--log") return &options.log_path;
  if (name == "--date-source") return &options.date_source;
  return nullptr;
}

bool* FlagSlot(std::string_view name, CliOptions& options) {
  if (name == "--dry-run" || name == "-n") return &options.dry_run;
  if (name == "--mkdir") return &options.make_destination;
  if (name == "--keep-both") return &options.keep_both;
  if (name == "--quiet" || name == "-q") return &options.quiet;
  if (name == "--help" || name == "-h") return &options.help;
  if (name == "--version" || name == "-V") return &options.version;
  return nullptr;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  CliOptions& options = parsed.options;
  std::vector<std::string> folders;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and the empty text are folders (the empty one is refused later, with
    // the run's own message).
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      folders.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string_view name = std::string_view(arg).substr(0, equals);
    if (std::string* slot = ValueSlot(name, options)) {
      if (equals != std::string::npos) {
        *slot = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        *slot = args[++i];
      } else {
        parsed.error = "l'option " + arg + " attend une valeur";
        return parsed;
      }
      if (name == "--log" && slot->empty()) {
        parsed.error = "l'option --log attend un nom de fichier";
        return parsed;
      }
    } else if (bool* flag = FlagSlot(arg, options)) {
      *flag = true;
    } else {
      parsed.error = "option inconnue : " + arg;
      return parsed;
    }
  }
  if (options.date_source != "name" && options.date_source != "metadata") {
    parsed.error = "l'option --date-source attend « name » ou « metadata »";
    return parsed;
  }
  if (options.help || options.version) return parsed;
  if (folders.size() != 2) {
    parsed.error = folders.size() < 2 ? "il faut un dossier source et un dossier destination"
                                      : "trop de dossiers : seulement SOURCE et DESTINATION";
    return parsed;
  }
  options.source = folders[0];
  options.destination = folders[1];
  return parsed;
}

std::string UsageText() {
  return "Usage : trimagor-cli [options] SOURCE DESTINATION\n"
         "\n"
         "Copie les photos et vidéos de SOURCE, à toute profondeur, dans des dossiers\n"
         "mensuels « AAAA-MM-01 suffixe » directement sous DESTINATION. Le mois vient de la\n"
         "date en tête du nom (2026-03-15 101112.jpg), sinon de la date de modification.\n"
         "Un fichier déjà présent n'est jamais remplacé ; la source n'est jamais modifiée.\n"
         "DESTINATION doit être un chemin absolu et exister, sauf avec --mkdir.\n"
         "\n"
         "Options :\n"
         "  --suffix TEXTE   suffixe des dossiers mensuels (défaut : « " +
         std::string(kDefaultSuffix) +
         " »)\n"
         "  --filter TEXTE   extensions retenues, séparées par des virgules (« jpg, mp4 ») ;\n"
         "                   vide ou « " +
         kEveryFile +
         " » : tous les fichiers (défaut)\n"
         "  --date-source name|metadata\n"
         "                   metadata : le mois de la prise de vue, lu dans le fichier\n"
         "                   (EXIF, vidéo), sinon dans un nom de téléphone\n"
         "                   (IMG_20171111_030055.jpg), sinon la règle habituelle ;\n"
         "                   chaque copie dit d'où vient son mois (défaut : name)\n"
         "  --mkdir          crée DESTINATION si elle n'existe pas (sinon : refus)\n"
         "  --keep-both      un autre fichier sous un nom déjà pris est copié sous\n"
         "                   « NOM (2).EXT » (sinon : conflit, non copié)\n"
         "  -n, --dry-run    dit ce qui serait copié et où, sans rien créer\n"
         "  -q, --quiet      n'écrit que le bilan final\n"
         "  --log FICHIER    ajoute les lignes du journal de la fenêtre à FICHIER\n"
         "                   (rien n'est ajouté lors d'un --dry-run)\n"
         "  -h, --help       affiche cette aide\n"
         "  -V, --version    affiche la version\n"
         "\n"
         "Ctrl-C arrête le tri ; une copie en cours est interrompue sans rien laisser ;\n"
         "le bilan et le journal sont écrits.\n"
         "\n"
         "Code de sortie : 0 tout est copié ou déjà présent, 1 au moins un échec ou un\n"
         "conflit (un autre fichier porte déjà le nom),\n"
         "2 demande refusée, 130 arrêt demandé.\n";
}
