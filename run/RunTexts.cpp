// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunTexts.h"

#include <cstdio>
#include <iterator>

#include "Platform.h"
#include "ReasonTexts.h"
#include "Translate.h"
#include "Util.h"

namespace {

std::string Blanks(std::size_t n) {
  return std::string(n, ' ');
}

// A whole number as printf's "%2u" writes it: " 7", "42".
std::string TwoWide(uint32_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "%2u", number);
  return text;
}

}  // namespace

const char* ProcessedWords() {
  return Tr(" images traitées");
}

const char* CopiedWords() {
  return Tr(" images copiées");
}

const char* PreparingText() {
  return Tr("Préparation...");
}

const char* DatesGivenUpNote() {
  // The two leading blanks are part of the text: TextsOfOutcome appends it straight to the
  // panel's.
  return Tr("  (dates de prise de vue abandonnées)");
}

const char* FilterWord(const FilterState& filter) {
  return filter.AcceptAll ? Tr("retenues") : Tr("rejetées");
}

std::string ProcessedText(int32_t count) {
  // The two forms are alike in French, but TrN still needs the first: it is the key to both
  // English forms.
  return TrNf("%1 images traitées", "%1 images traitées", count);
}

std::string CopiedText(int32_t count) {
  return TrNf("%1 images copiées", "%1 images copiées", count);
}

std::string ToCopyText(int32_t count) {
  return TrNf("%1 images à copier", "%1 images à copier", count);
}

std::string SizeText(uint64_t bytes) {
  if (bytes < 1000)
    return TrNf("%1 octets", "%1 octets", static_cast<int64_t>(bytes));
  // The table holds the French keys; Tr translates the chosen one on return, so a change of
  // language between calls is followed.
  static constexpr const char* kUnits[] = {Marked(" ko"), Marked(" Mo"), Marked(" Go"),
                                           Marked(" To"), Marked(" Po"), Marked(" Eo")};
  // unit is the value of kUnits[index], and the two must move together: 12,345,678 goes from 1000
  // to 1,000,000 and stops there, as 12 is under 1000. At most it reaches 10^18, which uint64_t
  // holds.
  uint64_t unit = 1000;
  std::size_t index = 0;
  while (index + 1 < std::size(kUnits) && bytes / unit >= 1000) {
    unit *= 1000;
    ++index;
  }
  // Dividing by a tenth of the unit avoids bytes * 10, which could overflow. The result is cut,
  // not rounded: 12,345,678 gives 123, so "12,3 Mo", and 999,999 gives 9999, so "999 ko".
  const uint64_t tenths = bytes / (unit / 10);
  // A tenth is worth showing on small numbers only: "12,3 Mo", but "123 Mo".
  if (tenths >= 1000) return std::to_string(tenths / 10) + Tr(kUnits[index]);
  // The decimal comma, a point in English: "12,3".
  return Trf("%1,%2", tenths / 10, tenths % 10) + Tr(kUnits[index]);
}

std::string ClosingCountsText(int32_t already_there, uint64_t bytes_copied, bool dry_run) {
  if (dry_run) return Trf("%1 déjà présents", already_there);
  return Trf("%1 déjà présents, %2 copiés", already_there, SizeText(bytes_copied));
}

std::string SpaceFiguresText(uint64_t needed, uint64_t free) {
  return Trf("%1 à copier, %2 libres sur la destination", SizeText(needed), SizeText(free));
}

std::string SpaceUnknownText() {
  return Tr("place libre inconnue : le système de fichiers de la destination ne donne pas sa "
            "taille, la place n'est pas vérifiée");
}

std::string FailedFilesText(int32_t count) {
  return TrNf("%1 fichiers en échec", "%1 fichiers en échec", count);
}

std::string ConflictFilesText(int32_t count) {
  return TrNf("%1 fichiers en conflit", "%1 fichiers en conflit", count);
}

// Milliseconds are dropped from the first full minute on, and minutes are not turned into hours:
// 3,725,000 ms gives "62mn  5s".
std::string ElapsedText(uint32_t ms) {
  const uint32_t millis = ms % 1000;
  const uint32_t seconds = ms / 1000;
  const uint32_t minutes = seconds / 60;
  if (seconds == 0) return Trf("%1ms", millis);
  if (minutes == 0) return Trf("%1s %2ms", TwoWide(seconds), millis);
  return Trf("%1mn %2s", minutes, TwoWide(seconds % 60));
}

std::string CensusText(int32_t files, int32_t folders) {
  // Each count takes its own form: "1 file in 3 folders".
  return Trf("%1 dans %2", TrNf("%1 fichiers", "%1 fichiers", files),
             TrNf("%1 dossiers", "%1 dossiers", folders));
}

std::string EndText(bool stopped, uint32_t elapsed_ms) {
  return stopped ? Trf("Stoppé au bout de %1", ElapsedText(elapsed_ms))
                 : Trf("Terminé en %1", ElapsedText(elapsed_ms));
}

std::string PanelText(bool stopped, uint32_t elapsed_ms, int32_t failed, int32_t conflicts) {
  std::string text = " " + EndText(stopped, elapsed_ms);
  if (failed == 0 && conflicts == 0) return text;
  text += "  (";
  if (failed != 0) text += TrNf("%1 échec", "%1 échecs", failed);
  // The comma stands only between two counts: no failure and 2 conflicts give "  (2 conflits)".
  if (failed != 0 && conflicts != 0) text += ", ";
  if (conflicts != 0) text += TrNf("%1 conflit", "%1 conflits", conflicts);
  return text + ")";
}

std::string ProblemText(std::string_view message) {
  return Trf("Problème : %1", message);
}

std::string Quoted(std::string_view path) {
  return "<" + ShowablePath(path) + ">";
}

std::string LogStartLine(std::string_view date_time, std::string_view filter) {
  return std::string(date_time) + Blanks(17) + std::string(filter);
}

std::string LogSourceLine(std::string_view source, std::string_view census) {
  return Blanks(15) + Trf("de <%1>  %2", source, census);
}

std::string LogDestinationLine(std::string_view destination, std::string_view census) {
  return Blanks(15) + Trf("vers <%1>  %2", destination, census);
}

std::string LogResultLine(std::string_view census, int32_t copied) {
  // The census covers the destination after the walk, copied this run alone, so the two figures
  // can differ.
  return Blanks(39) + "---> " + std::string(census) + "   = " +
         TrNf("%1 fichiers copiés", "%1 fichiers copiés", copied);
}

std::string LogFailureLine(int32_t failed) {
  return Blanks(39) + "---> " + FailedFilesText(failed);
}

std::string LogDatesGivenUpLine(std::string_view why) {
  return Blanks(39) + "---> " + DatesGivenUpText(why);
}

std::string LogByFileTimeLine(int32_t count) {
  // ByFileTimeText also words the window's closing line, which keeps the log and the window in
  // step.
  return Blanks(39) + "---> " + ByFileTimeText(count);
}

std::string LogConflictLine(int32_t conflicts) {
  return Blanks(39) + "---> " + ConflictFilesText(conflicts);
}
