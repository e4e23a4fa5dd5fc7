// SPDX-License-Identifier: GPL-3.0-or-later
// The text of --help, in three parts, and what is wrong with a command line.
#include "CommandLineTexts.h"
#include "RunTexts.h"
#include "Translate.h"

namespace {

// --help's opening: what the program does.
std::string UsageIntro() {
  // The adjacent literals are joined into one string before Tr sees them, so the whole opening is
  // one text to translate, and a change to one line changes that text. Its last "\n" leaves the
  // blank line before "Options :", with which the next part begins.
  return Tr(
      "Usage : trimagor-cli [options] SOURCE DESTINATION\n"
      "\n"
      "Copie les photos et vidéos de SOURCE, à toute profondeur, dans des dossiers\n"
      "mensuels « AAAA-MM-01 suffixe » directement sous DESTINATION. Le mois vient de la\n"
      "date en tête du nom (2026-03-15 101112.jpg), sinon de la date de modification.\n"
      "Un fichier déjà présent n'est jamais remplacé ; la source n'est jamais modifiée.\n"
      "DESTINATION doit exister, sauf avec --mkdir ; un chemin relatif part du\n"
      "dossier courant.\n"
      "Une ligne par fichier copié, déjà présent ou déjà trié ; chaque fichier non\n"
      "copié (conflit, échec, destination pleine...) va sur la sortie d'erreur, avec\n"
      "sa raison. Sur un terminal, une ligne d'état en dessous (fichiers faits sur le\n"
      "total, pourcentage, octets copiés, débit, temps restant).\n"
      "Une DESTINATION placée dans SOURCE n'est pas parcourue ; une SOURCE placée\n"
      "dans un dossier mensuel de DESTINATION est refusée.\n"
      "\n");
}

// Its options about what a run copies and how.
std::string UsageSortOptions() {
  // Trf fills %1 with kDefaultSuffix and %2 with kEveryFile, so the defaults shown are those very
  // constants; the arguments must keep the order of the numbers. Descriptions start after 19
  // characters: "  --suffix TEXTE" takes 16 and three blanks follow. An option too long for that,
  // such as "--checksums FICHIER" with its 21, has its description start on the next line. The
  // text ends with a single "\n", so that the output options carry on the same list.
  return Trf(
      "Options :\n"
      "  --suffix TEXTE   suffixe des dossiers mensuels (défaut : « %1 »)\n"
      "  --filter TEXTE   extensions retenues : « jpg, mp4 » (ou « *.jpg;.mp4 »,\n"
      "                   « jpg mp4 ») ; vide ou « %2 » : tous les fichiers (défaut) ;\n"
      "                   une entrée qui ne peut être une extension est refusée\n"
      "  --date-source name|metadata\n"
      "                   metadata : le mois de la prise de vue, lu dans le fichier\n"
      "                   (EXIF, vidéo), sinon dans un nom de téléphone\n"
      "                   (IMG_20171111_030055.jpg), sinon la règle habituelle ;\n"
      "                   chaque copie dit d'où vient son mois (défaut : name)\n"
      "  --mkdir          crée DESTINATION si elle n'existe pas (sinon : refus)\n"
      "  --keep-both      un autre fichier sous un nom déjà pris est copié sous\n"
      "                   « NOM (2).EXT » (sinon : conflit, non copié)\n"
      "  --skip-sorted    ne recopie pas un fichier qu'un autre dossier mensuel de\n"
      "                   DESTINATION contient déjà (même nom, même taille et même\n"
      "                   date, ou même contenu)\n"
      "  --verify         relit chaque copie sur le disque (pas dans la mémoire) et la\n"
      "                   compare à l'original ; une copie différente est retirée et\n"
      "                   comptée en échec ; un fichier déjà présent est comparé octet\n"
      "                   par octet\n"
      "  --checksums FICHIER\n"
      "                   avec --verify : ajoute à FICHIER une ligne « XXH3 (CHEMIN) =\n"
      "                   SOMME » par fichier vérifié, CHEMIN sous DESTINATION ; à\n"
      "                   relire plus tard par « cd DESTINATION && xxhsum -c FICHIER » ;\n"
      "                   FICHIER ne peut pas être dans SOURCE\n"
      "  --no-space-check copie même si la place libre de DESTINATION semble manquer\n"
      "                   (sinon : refus, avec les deux chiffres)\n",
      kDefaultSuffix, kEveryFile);
}

// Its options about what a run says, and the closing words.
std::string UsageOutputOptions() {
  // Nothing is filled in here, hence Tr and not Trf. The text has no heading, since it goes on
  // with the list begun by UsageSortOptions, in the same columns. The closing words state the exit
  // codes and what Ctrl-C leaves behind, which scripts may rely on: a change in that behaviour has
  // to be made here too.
  return Tr(
      "  -n, --dry-run    dit ce qui serait copié et où, sans rien créer, et la place\n"
      "                   qu'il faudrait\n"
      "  -v, --verbose    écrit aussi chaque entrée rencontrée (« SourceFile = »),\n"
      "                   comme la liste de la fenêtre\n"
      "  --progress       n'écrit que la ligne d'état (sur un terminal) et le bilan\n"
      "  -q, --quiet      n'écrit rien si tout va bien ; sinon les fichiers non copiés\n"
      "                   et leur nombre, sur la sortie d'erreur\n"
      "  --log FICHIER    ajoute les lignes du journal de la fenêtre à FICHIER, puis\n"
      "                   ce qui n'a pas été copié, un arrêt et les options du tri\n"
      "                   (rien n'est ajouté lors d'un --dry-run)\n"
      "  --lang fr|en     langue des messages et des lignes ajoutées au journal ;\n"
      "                   défaut : celle de l'utilisateur (LANGUAGE, LC_ALL,\n"
      "                   LC_MESSAGES ou LANG ; sous Windows, celle de Windows),\n"
      "                   le français si ce n'est pas l'anglais\n"
      "  -h, --help       affiche cette aide\n"
      "  -V, --version    affiche la version\n"
      "Un début de nom d'option suffit s'il n'en désigne qu'une (--dry).\n"
      "\n"
      "Ctrl-C arrête le tri ; une copie en cours est interrompue sans rien laisser ;\n"
      "le bilan et le journal sont écrits. Une destination pleine arrête les copies\n"
      "et compte en une ligne les fichiers restants.\n"
      "\n"
      "Code de sortie : 0 tout est copié ou déjà présent, 1 au moins un échec, un\n"
      "conflit (un autre fichier porte déjà le nom) ou une destination pleine,\n"
      "2 demande refusée, 130 arrêt demandé.\n");
}

}  // namespace

// Nothing is put between the parts, so each must end its own last line, and their order matters:
// the second holds the heading of the list that the third continues.
std::string UsageText() {
  return UsageIntro() + UsageSortOptions() + UsageOutputOptions();
}

// `typed` is shown as given, and no line end is added; the same holds for the texts below.
std::string UnknownOptionText(std::string_view typed) {
  return Trf("option inconnue : %1", typed);
}

// `name` must come with its dashes, as none are added: "--quiet" gives "l'option --quiet n'accepte
// pas de valeur".
std::string OptionTakesNoValueText(std::string_view name) {
  return Trf("l'option %1 n'accepte pas de valeur", name);
}

std::string OptionWantsValueText(std::string_view name) {
  return Trf("l'option %1 attend une valeur", name);
}

// Apart from OptionWantsValueText so that an option such as --log can say that the value it lacks
// is a file name.
std::string OptionWantsFileText(std::string_view name) {
  return Trf("l'option %1 attend un nom de fichier", name);
}

// Lists every option the typed beginning could stand for, in the order of `matches`: "--s" with
// "--suffix" and "--skip-sorted" gives "option ambiguë : --s (--suffix, --skip-sorted)".
std::string AmbiguousOptionText(std::string_view typed, const std::vector<std::string>& matches) {
  std::string listed;
  // The brackets around the choice are needed: without them ", " + match would be the second
  // branch alone, and `listed`, empty at first, would stay empty. As written, the first match gets
  // no comma and each later one gets ", " in front.
  for (const std::string& match : matches) listed += (listed.empty() ? "" : ", ") + match;
  return Trf("option ambiguë : %1 (%2)", typed, listed);
}

// `refused` is the entry at fault, quoted so that blanks or odd signs in it show. The example in
// the message keeps its double quotes because a shell would otherwise split "jpg, mp4" at the
// blank into two arguments.
std::string NotAnExtensionText(std::string_view refused) {
  return Trf("filtre : « %1 » n'est pas une extension (écrire par exemple --filter \"jpg, mp4\")",
             refused);
}
