// SPDX-License-Identifier: GPL-3.0-or-later
#include "RefusalTexts.h"

#include "MonthFolders.h"
#include "ReasonTexts.h"
#include "RunTexts.h"
#include "Util.h"

namespace {

#ifdef _WIN32
constexpr const char* kAbsoluteHint = "la destination doit être un chemin absolu (comme E:\\photos) : ";
constexpr const char* kRootText = "la destination ne peut pas être la racine d'un disque";
constexpr const char* kSuffixText = "« \\ / : * ? \" < > | »";
#else
constexpr const char* kAbsoluteHint = "la destination doit être un chemin absolu (commençant par /) : ";
constexpr const char* kRootText = "la destination ne peut pas être la racine /";
constexpr const char* kSuffixText = "« / »";
#endif

// "WHAT <PATH> : reason": a path that could not be reached or written.
std::string WithReason(const char* what, std::string_view path, int error) {
  return what + Quoted(path) + " : " + ReasonText(error);
}

// "WHAT <PATH> est dans la source, qui n'est jamais modifiée".
std::string InSource(const char* what, std::string_view path) {
  return what + Quoted(path) + " est dans la source, qui n'est jamais modifiée";
}

}  // namespace

std::string NoSourceText() { return "le dossier source n'est pas indiqué"; }

std::string NoDestinationText() { return "le dossier destination n'est pas indiqué"; }

std::string SameFolderText() { return "Source et Destination identique"; }

std::string RootText() { return kRootText; }

std::string RelativeDestinationText(const std::string& path) { return kAbsoluteHint + Quoted(path); }

std::string BadSuffixText(std::string_view suffix) {
  return std::string("le suffixe des dossiers ne peut pas contenir ") + kSuffixText + " : " +
         Quoted(suffix);
}

std::string SourceUnreachableText(std::string_view source, int error) {
  return WithReason("dossier source ", source, error);
}

std::string SourceNotFolderText(std::string_view source) {
  return "la source " + Quoted(source) + " n'est pas un dossier";
}

std::string NotMountedText(std::string_view destination) {
  return "le disque de " + Quoted(destination) + " n'est pas monté";
}

std::string DestinationNotFolderText(std::string_view destination) {
  return "la destination " + Quoted(destination) + " n'est pas un dossier";
}

std::string DestinationUnreachableText(std::string_view destination, int error) {
  return WithReason("dossier destination ", destination, error);
}

std::string MissingDestinationText(std::string_view destination) {
  return "le dossier destination " + Quoted(destination) + " n'existe pas";
}

std::string CannotCreateDestinationText(std::string_view path, int error) {
  return "impossible de créer le dossier destination " + Quoted(path) + " (" +
         ReasonText(error) + ")";
}

std::string SourceInMonthFolderText(std::string_view source, std::string_view month) {
  return "la source " + Quoted(source) + " est dans le dossier mensuel " + Quoted(month) +
         " : les copies iraient dans la source";
}

std::string LogUnwritableText(std::string_view path, int error) {
  return WithReason("journal ", path, error);
}

std::string ChecksumsUnwritableText(std::string_view path, int error) {
  return WithReason("liste des sommes de contrôle ", path, error);
}

std::string LogInSourceText(std::string_view path) { return InSource("le journal ", path); }

std::string ChecksumsInSourceText(std::string_view path) {
  return InSource("la liste des sommes de contrôle ", path);
}

std::string NoDateReaderText(std::string_view why) {
  return "les dates de prise de vue ne peuvent pas être lues (" + std::string(why) + ")";
}

std::string NoRoomText(uint64_t needed, uint64_t free) {
  return "pas assez de place : " + SpaceFiguresText(needed, free);
}

std::string RunQuestionText(const std::string& source, const std::string& destination,
                            const std::string& suffix) {
  return PadRight(" Copier les images du répertoire ", 100) + "\n\n <" + source +
         ">\n\n vers le répertoire\n\n <" + destination +
         ">\n\n   dans des sous répertoires de type \n\n" +
         MonthFolder(destination, 2026, 3, suffix);
}

std::string OtherDiskQuestionText(const std::string& destination) {
  return " Le répertoire\n\n <" + destination +
         ">\n\n n'est plus sur le disque du dernier tri.\n\n Trier quand même vers ce disque ?";
}

std::string NoRoomQuestion(const SpaceFigures& space) {
  return " Pas assez de place sur la destination :\n\n " +
         SpaceFiguresText(space.needed, space.free) + "\n\n Commencer quand même ?";
}
