// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventTexts.h"

#include "ReasonTexts.h"
#include "RunTexts.h"
#include "Util.h"

namespace {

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

std::string ByFileTimeText(int32_t count) {
  return std::to_string(count) + " fichiers classés par la date du fichier, leur date de prise "
                                 "de vue illisible";
}
