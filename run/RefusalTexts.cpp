// SPDX-License-Identifier: GPL-3.0-or-later
#include "RefusalTexts.h"

#include "MonthFolders.h"
#include "ReasonTexts.h"
#include "RunTexts.h"
#include "Translate.h"
#include "Util.h"

namespace {

#ifdef _WIN32
// These three texts differ by system, so each branch defines the same names with the same %1, and
// the functions below need no #ifdef. They are only marked here and go through Tr at each call, so
// they follow the language in use at that moment.
constexpr const char* kAbsoluteHint =
    Marked("la destination doit être un chemin absolu (comme E:\\photos) : %1");
constexpr const char* kRootText = Marked("la destination ne peut pas être la racine d'un disque");
// These characters are only words for the user: the test is made by SuffixAllowed, so a change to
// its rule must be carried over here by hand.
constexpr const char* kSuffixText =
    Marked("le suffixe des dossiers ne peut pas contenir « \\ / : * ? \" < > | » : %1");
#else
constexpr const char* kAbsoluteHint =
    Marked("la destination doit être un chemin absolu (commençant par /) : %1");
constexpr const char* kRootText = Marked("la destination ne peut pas être la racine /");
constexpr const char* kSuffixText =
    Marked("le suffixe des dossiers ne peut pas contenir « / » : %1");
#endif

}  // namespace

std::string NoSourceText() { return Tr("le dossier source n'est pas indiqué"); }

std::string NoDestinationText() { return Tr("le dossier destination n'est pas indiqué"); }

std::string SameFolderText() { return Tr("Source et Destination identique"); }

std::string RootText() { return Tr(kRootText); }

std::string RelativeDestinationText(const std::string& path) {
  // The pattern is a constant, so it is translated first and filled afterwards, where the other
  // functions give Trf a literal.
  return Filled(Tr(kAbsoluteHint), {Quoted(path)});
}

std::string BadSuffixText(std::string_view suffix) {
  return Filled(Tr(kSuffixText), {Quoted(suffix)});
}

std::string SourceUnreachableText(std::string_view source, int error) {
  // CheckSource uses this when the folder cannot be examined at all: ENOENT ends the message with
  // "introuvable". A path that is reached but is no folder gets SourceNotFolderText.
  return Trf("dossier source %1 : %2", Quoted(source), ReasonText(error));
}

std::string SourceNotFolderText(std::string_view source) {
  return Trf("la source %1 n'est pas un dossier", Quoted(source));
}

std::string NotMountedText(std::string_view destination) {
  // CheckDestinationFolder tries this case before it examines the folder, since an empty mount
  // point exists and would pass for a good destination.
  return Trf("le disque de %1 n'est pas monté", Quoted(destination));
}

std::string DestinationNotFolderText(std::string_view destination) {
  return Trf("la destination %1 n'est pas un dossier", Quoted(destination));
}

std::string DestinationUnreachableText(std::string_view destination, int error) {
  return Trf("dossier destination %1 : %2", Quoted(destination), ReasonText(error));
}

std::string MissingDestinationText(std::string_view destination) {
  return Trf("le dossier destination %1 n'existe pas", Quoted(destination));
}

std::string CannotCreateDestinationText(std::string_view path, int error) {
  // Serves both the check made ahead, when nothing has been created yet, and a creation or opening
  // that fails in RunDriver::Start.
  return Trf("impossible de créer le dossier destination %1 (%2)", Quoted(path),
             ReasonText(error));
}

std::string SourceInMonthFolderText(std::string_view source, std::string_view month) {
  return Trf("la source %1 est dans le dossier mensuel %2 : les copies iraient dans la source",
             Quoted(source), Quoted(month));
}

// CheckWritable receives this function and ChecksumsUnwritableText as pointers, so the two must
// keep the same signature.
std::string LogUnwritableText(std::string_view path, int error) {
  return Trf("journal %1 : %2", Quoted(path), ReasonText(error));
}

std::string ChecksumsUnwritableText(std::string_view path, int error) {
  return Trf("liste des sommes de contrôle %1 : %2", Quoted(path), ReasonText(error));
}

std::string LogInSourceText(std::string_view path) {
  return Trf("le journal %1 est dans la source, qui n'est jamais modifiée", Quoted(path));
}

std::string ChecksumsInSourceText(std::string_view path) {
  return Trf("la liste des sommes de contrôle %1 est dans la source, qui n'est jamais modifiée",
             Quoted(path));
}

std::string NoDateReaderText(std::string_view why) {
  // `why` arrives already worded, from ReaderFaultText in RunDriver::Start, and goes in as it is.
  return Trf("les dates de prise de vue ne peuvent pas être lues (%1)", why);
}

std::string NoRoomText(uint64_t needed, uint64_t free) {
  // Needed comes first, then free; both are plain integers, so swapping them would compile and
  // mislead the user.
  return Trf("pas assez de place : %1", SpaceFiguresText(needed, free));
}

std::string RunQuestionText(const std::string& source, const std::string& destination,
                            const std::string& suffix) {
  // The padding is applied after translation, so it fits the words really shown. The paths are put
  // in as given, between brackets written here, without Quoted. The month folder is a fixed
  // sample, March 2026, built by MonthFolder with the suffix so that the user sees the form of the
  // names.
  return PadRight(Tr(" Copier les images du répertoire "), 100) + "\n\n <" + source + ">\n\n " +
         Tr("vers le répertoire") + "\n\n <" + destination + ">\n\n   " +
         Tr("dans des sous répertoires de type ") + "\n\n" +
         MonthFolder(destination, 2026, 3, suffix);
}

std::string OtherDiskQuestionText(const std::string& destination) {
  // The brackets are part of the translated text, so the path goes in bare and not through Quoted.
  return Trf(" Le répertoire\n\n <%1>\n\n n'est plus sur le disque du dernier tri.\n\n Trier "
             "quand même vers ce disque ?",
             destination);
}

std::string NoRoomQuestion(const SpaceFigures& space) {
  // Only the two sizes are read: whether the figures are known at all (`space.known`) is for the
  // caller to check before asking.
  return Trf(" Pas assez de place sur la destination :\n\n %1\n\n Commencer quand même ?",
             SpaceFiguresText(space.needed, space.free));
}
