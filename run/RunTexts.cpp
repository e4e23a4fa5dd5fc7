// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunTexts.h"

#include <cstdio>
#include <iterator>

#include "Platform.h"
#include "ReasonTexts.h"
#include "Util.h"

namespace {

std::string Blanks(std::size_t n) {
  return std::string(n, ' ');
}

// "1 échec", "2 conflits": the panel says it in words, singular where it is one.
std::string Counted(int32_t count, const char* one, const char* many) {
  return std::to_string(count) + (count == 1 ? one : many);
}

}  // namespace

const char* FilterWord(const FilterState& filter) {
  return filter.AcceptAll ? "retenues" : "rejetées";
}

std::string ProcessedText(int32_t count) {
  return std::to_string(count) + kProcessedWords;
}

std::string CopiedText(int32_t count) {
  return std::to_string(count) + kCopiedWords;
}

std::string ToCopyText(int32_t count) {
  return std::to_string(count) + " images à copier";
}

std::string SizeText(uint64_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + " octets";
  static constexpr const char* kUnits[] = {" ko", " Mo", " Go", " To", " Po", " Eo"};
  uint64_t unit = 1000;
  std::size_t index = 0;
  while (index + 1 < std::size(kUnits) && bytes / unit >= 1000) {
    unit *= 1000;
    ++index;
  }
  const uint64_t tenths = bytes / (unit / 10);
  // A tenth is worth showing on small numbers only: "12,3 Mo", but "123 Mo".
  if (tenths >= 1000) return std::to_string(tenths / 10) + kUnits[index];
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + kUnits[index];
}

std::string ClosingCountsText(int32_t already_there, uint64_t bytes_copied, bool dry_run) {
  std::string text = std::to_string(already_there) + " déjà présents";
  if (!dry_run) text += ", " + SizeText(bytes_copied) + " copiés";
  return text;
}

std::string SpaceFiguresText(uint64_t needed, uint64_t free) {
  return SizeText(needed) + " à copier, " + SizeText(free) + " libres sur la destination";
}

std::string SpaceUnknownText() {
  return "place libre inconnue : le système de fichiers de la destination ne donne pas sa "
         "taille, la place n'est pas vérifiée";
}

std::string FailedFilesText(int32_t count) {
  return std::to_string(count) + " fichiers en échec";
}

std::string ConflictFilesText(int32_t count) {
  return std::to_string(count) + " fichiers en conflit";
}

std::string ElapsedText(uint32_t ms) {
  const uint32_t millis = ms % 1000;
  const uint32_t seconds = ms / 1000;
  const uint32_t minutes = seconds / 60;
  const uint32_t second_part = seconds % 60;
  char text[48];
  if (seconds == 0) {
    std::snprintf(text, sizeof text, "%ums", millis);
  } else if (minutes == 0) {
    std::snprintf(text, sizeof text, "%2us %ums", second_part, millis);
  } else {
    std::snprintf(text, sizeof text, "%umn %2us", minutes, second_part);
  }
  return text;
}

std::string CensusText(int32_t files, int32_t folders) {
  return std::to_string(files) + " fichiers dans " + std::to_string(folders) + " dossiers";
}

std::string EndText(bool stopped, uint32_t elapsed_ms) {
  return (stopped ? "Stoppé au bout de " : "Terminé en ") + ElapsedText(elapsed_ms);
}

std::string PanelText(bool stopped, uint32_t elapsed_ms, int32_t failed, int32_t conflicts) {
  std::string text = " " + EndText(stopped, elapsed_ms);
  if (failed == 0 && conflicts == 0) return text;
  text += "  (";
  if (failed != 0) text += Counted(failed, " échec", " échecs");
  if (failed != 0 && conflicts != 0) text += ", ";
  if (conflicts != 0) text += Counted(conflicts, " conflit", " conflits");
  return text + ")";
}

std::string ProblemText(std::string_view message) {
  return "Problème : " + std::string(message);
}

std::string Quoted(std::string_view path) {
  return "<" + ShowablePath(path) + ">";
}

std::string LogStartLine(std::string_view date_time, std::string_view filter) {
  return std::string(date_time) + Blanks(17) + std::string(filter);
}

std::string LogSourceLine(std::string_view source, std::string_view census) {
  return Blanks(15) + "de <" + std::string(source) + ">  " + std::string(census);
}

std::string LogDestinationLine(std::string_view destination, std::string_view census) {
  return Blanks(15) + "vers <" + std::string(destination) + ">  " + std::string(census);
}

std::string LogResultLine(std::string_view census, int32_t copied) {
  return Blanks(39) + "---> " + std::string(census) + "   = " + std::to_string(copied) +
         " fichiers copiés";
}

std::string LogFailureLine(int32_t failed) {
  return Blanks(39) + "---> " + FailedFilesText(failed);
}

std::string LogDatesGivenUpLine(std::string_view why) {
  return Blanks(39) + "---> " + DatesGivenUpText(why);
}

std::string LogByFileTimeLine(int32_t count) {
  return Blanks(39) + "---> " + ByFileTimeText(count);
}

std::string LogConflictLine(int32_t conflicts) {
  return Blanks(39) + "---> " + ConflictFilesText(conflicts);
}
