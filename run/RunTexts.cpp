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

// "  (words)", as a line ends with why.
void Bracketed(std::string& out, std::string_view words) {
  out += "  (";
  out += words;
  out += ')';
}

// "HEAD12  ==> PATH": what became of the file met as the 12th accepted one.
void FileLine(std::string& out, std::string_view head, const RunEvent& event) {
  out += head;
  out += std::to_string(event.number);
  out += "  ==> ";
  out += ShowablePath(event.path);
}

// The lines about one accepted file; false for any other event.
bool AppendFileLine(std::string& out, const RunEvent& event) {
  using Kind = RunEvent::Kind;
  switch (event.kind) {
    case Kind::Copied: FileLine(out, "  copie ", event); break;
    case Kind::WouldCopy: FileLine(out, "  copierait ", event); break;
    case Kind::AlreadyThere:
      FileLine(out, "  déjà présent ", event);
      Bracketed(out, "le même fichier y est déjà");
      return true;
    case Kind::SortedElsewhere: FileLine(out, "  déjà trié ", event); return true;
    case Kind::Conflict:
    case Kind::WouldConflict:
      FileLine(out, event.kind == Kind::Conflict ? "  conflit " : "  conflit prévu ", event);
      Bracketed(out, kConflictReason);
      return true;
    case Kind::Failed:
    case Kind::WouldFail:
      FileLine(out, event.kind == Kind::Failed ? "  échec " : "  échec prévu ", event);
      Bracketed(out, ReasonText(event.error));
      return true;
    case Kind::Interrupted: FileLine(out, "  interrompue ", event); return true;
    default: return false;
  }
  if (event.says_origin) Bracketed(out, OriginWord(event.origin));
  return true;
}

// "1 échec", "2 conflits": the panel says it in words, singular where it is one.
std::string Counted(int32_t count, const char* one, const char* many) {
  return std::to_string(count) + (count == 1 ? one : many);
}

}  // namespace

const char* OriginWord(DateOrigin origin) {
  switch (origin) {
    case DateOrigin::Exif: return "exif";
    case DateOrigin::Video: return "vidéo";
    case DateOrigin::Name: return "nom";
    case DateOrigin::FileTime: break;
  }
  return "date du fichier";
}

const char* FilterWord(const FilterState& filter) {
  return filter.AcceptAll ? "retenues" : "rejetées";
}

void AppendEventLine(std::string& out, const RunEvent& event) {
  using Kind = RunEvent::Kind;
  if (AppendFileLine(out, event)) return;
  switch (event.kind) {
    case Kind::Met: out += "SourceFile = "; break;
    case Kind::FolderUnreadable: out += "  illisible "; break;
    case Kind::FolderLoop: out += "  ignoré (boucle) "; break;
    case Kind::FolderWalkedBefore: out += "  ignoré (déjà parcouru) "; break;
    case Kind::SpecialFile: out += "  ignoré (fichier spécial) "; break;
    case Kind::DateUnreadable: out += "  date illisible "; break;
    case Kind::DatesGivenUp:
      out += "  " + DatesGivenUpText(GivenUpText({event.number, event.fault, event.among}));
      return;
    case Kind::DestinationSkipped: out += "  ignoré (dossier destination) "; break;
    case Kind::ChecksumLeftOut: out += "  hors de la liste des sommes "; break;
    case Kind::DestinationFull: out += "  " + FullStopText(event.number); return;
    default: return;
  }
  out += ShowablePath(event.path);
  if (event.kind == Kind::FolderUnreadable) Bracketed(out, ReasonText(event.error));
  if (event.kind == Kind::DateUnreadable) Bracketed(out, ReaderFaultText(event.fault));
  if (event.kind == Kind::ChecksumLeftOut) Bracketed(out, kChecksumLeftOutReason);
}

bool IsProblem(const RunEvent& event) {
  using Kind = RunEvent::Kind;
  switch (event.kind) {
    case Kind::Conflict:
    case Kind::WouldConflict:
    case Kind::Failed:
    case Kind::WouldFail:
    case Kind::FolderUnreadable:
    case Kind::DatesGivenUp:
    case Kind::DestinationFull:
    case Kind::ChecksumLeftOut: return true;
    default: return false;
  }
}

std::string FilesLeftText(int32_t left) {
  return std::to_string(left) + " fichiers restants non copiés";
}

std::string FullStopText(int32_t left) {
  return "arrêt : destination pleine, " + FilesLeftText(left);
}

std::string EventLine(const RunEvent& event) {
  std::string line;
  AppendEventLine(line, event);
  return line;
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

std::string NoRoomText(uint64_t needed, uint64_t free) {
  return "pas assez de place : " + SpaceFiguresText(needed, free);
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

std::string CannotCreateDestinationText(std::string_view path, int error) {
  return "impossible de créer le dossier destination " + Quoted(path) + " (" +
         ReasonText(error) + ")";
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

std::string NoDateReaderText(std::string_view why) {
  return "les dates de prise de vue ne peuvent pas être lues (" + std::string(why) + ")";
}

std::string ReaderFaultText(const ReaderFailure& failure) {
  static constexpr char kCannotStart[] = "lecteur de dates impossible à lancer : ";
  switch (failure.fault) {
    case ReaderFault::None: break;
    case ReaderFault::CannotStart: return kCannotStart + ReasonText(failure.error);
    case ReaderFault::StoppedAtStart:
      return std::string(kCannotStart) + "arrêté dès son démarrage";
    case ReaderFault::NotReady: return std::string(kCannotStart) + "ne répondait pas";
    case ReaderFault::Nonsense: return "réponse incohérente du lecteur de dates";
    case ReaderFault::StoppedOnFile: return "le lecteur de dates s'est arrêté sur ce fichier";
    case ReaderFault::Hung: return "le lecteur de dates ne répondait plus";
    case ReaderFault::GivenUp: return "lecture des dates abandonnée";
    case ReaderFault::Slow: return "le lecteur de dates a répondu trop lentement";
  }
  return {};
}

std::string GivenUpText(const ReaderGivenUp& given_up) {
  if (!given_up) return {};
  const std::string count =
      given_up.files == 0 ? " échecs de suite"
                          : " échecs sur " + std::to_string(given_up.files) + " fichiers lus";
  return std::to_string(given_up.failures) + count + ", le dernier : " +
         ReaderFaultText(given_up.last);
}

std::string DatesGivenUpText(std::string_view why) {
  return "lecture des dates abandonnée  (" + std::string(why) + ")";
}

std::string LogDatesGivenUpLine(std::string_view why) {
  return Blanks(39) + "---> " + DatesGivenUpText(why);
}

std::string ByFileTimeText(int32_t count) {
  return std::to_string(count) + " fichiers classés par la date du fichier, leur date de prise "
                                 "de vue illisible";
}

std::string LogByFileTimeLine(int32_t count) {
  return Blanks(39) + "---> " + ByFileTimeText(count);
}

std::string LogConflictLine(int32_t conflicts) {
  return Blanks(39) + "---> " + ConflictFilesText(conflicts);
}
