// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventTexts.h"

#include "ReasonTexts.h"
#include "RunTexts.h"
#include "Translate.h"
#include "Util.h"

namespace {

// "  (words)", as a line ends with why.
void Bracketed(std::string& out, std::string_view words) {
  // Two blanks set the reason apart from a path, which may itself hold single blanks and brackets.
  out += "  (";
  out += words;
  out += ')';
}

// "HEAD12  ==> PATH": what became of the file met as the 12th accepted one.
void FileLine(std::string& out, std::string_view head, const RunEvent& event) {
  // `head` brings its own blanks at both ends, since the number follows it directly: "  copie "
  // and 12 give "  copie 12  ==> " and then the path.
  out += head;
  out += std::to_string(event.number);
  out += "  ==> ";
  out += ShowablePath(event.path);
}

// The lines about one accepted file; false for any other event.
bool AppendFileLine(std::string& out, const RunEvent& event) {
  using Kind = RunEvent::Kind;
  // A case that breaks goes on to the origin of the month below; one that returns true has a
  // finished line. Only Copied and WouldCopy break, so no other line gets an origin, even if
  // says_origin is set.
  switch (event.kind) {
    case Kind::Copied: FileLine(out, Tr("  copie "), event); break;
    case Kind::WouldCopy: FileLine(out, Tr("  copierait "), event); break;
    case Kind::AlreadyThere:
      FileLine(out, Tr("  déjà présent "), event);
      Bracketed(out, Tr("le même fichier y est déjà"));
      return true;
    case Kind::SortedElsewhere: FileLine(out, Tr("  déjà trié "), event); return true;
    case Kind::Conflict:
    case Kind::WouldConflict:
      // The forecast of a dry run and the real outcome share the path and the reason; only the
      // head differs.
      FileLine(out, event.kind == Kind::Conflict ? Tr("  conflit ") : Tr("  conflit prévu "),
               event);
      Bracketed(out, ConflictReason());
      return true;
    case Kind::Failed:
    case Kind::WouldFail:
      FileLine(out, event.kind == Kind::Failed ? Tr("  échec ") : Tr("  échec prévu "), event);
      Bracketed(out, ReasonText(event.error));
      return true;
    case Kind::Interrupted: FileLine(out, Tr("  interrompue "), event); return true;
    // Nothing has been appended at this point, so the caller can go on with the same `out`.
    default: return false;
  }
  if (event.says_origin) Bracketed(out, OriginWord(event.origin));
  return true;
}

}  // namespace

const char* OriginWord(DateOrigin origin) {
  switch (origin) {
    case DateOrigin::Exif: return Tr("exif");
    case DateOrigin::Video: return Tr("vidéo");
    case DateOrigin::Name: return Tr("nom");
    // The file's own date shares the return after the switch, which also gives a word for a value
    // outside the enumeration. Having no default lets a compiler that checks switches point out a
    // new origin.
    case DateOrigin::FileTime: break;
  }
  return Tr("date du fichier");
}

void AppendEventLine(std::string& out, const RunEvent& event) {
  using Kind = RunEvent::Kind;
  // Numbered lines about accepted files come first; the switch below is reached only for the other
  // kinds, with `out` unchanged.
  if (AppendFileLine(out, event)) return;
  switch (event.kind) {
    case Kind::Met: out += "SourceFile = "; break;
    case Kind::FolderUnreadable: out += Tr("  illisible "); break;
    case Kind::FolderLoop: out += Tr("  ignoré (boucle) "); break;
    case Kind::FolderWalkedBefore: out += Tr("  ignoré (déjà parcouru) "); break;
    case Kind::SpecialFile: out += Tr("  ignoré (fichier spécial) "); break;
    case Kind::DateUnreadable: out += Tr("  date illisible "); break;
    case Kind::DatesGivenUp:
      // The event carries the figures in its own fields; they are grouped again so that
      // GivenUpText words them. This line names no file, so it returns before the path is added.
      out += "  " + DatesGivenUpText(GivenUpText({event.number, event.fault, event.among}));
      return;
    case Kind::DestinationSkipped: out += Tr("  ignoré (dossier destination) "); break;
    case Kind::ChecksumLeftOut: out += Tr("  hors de la liste des sommes "); break;
    // Here `number` is the count of files left, not the rank of a file, and there is no path to
    // show.
    case Kind::DestinationFull: out += "  " + FullStopText(event.number); return;
    // A kind without words adds nothing, so EventLine returns an empty string for it.
    default: return;
  }
  // The cases that broke out of the switch have written only the words before the path. At most
  // one of the tests below holds, so a line gets one reason or none.
  out += ShowablePath(event.path);
  if (event.kind == Kind::FolderUnreadable) Bracketed(out, ReasonText(event.error));
  if (event.kind == Kind::DateUnreadable) Bracketed(out, ReaderFaultText(event.fault));
  if (event.kind == Kind::ChecksumLeftOut) Bracketed(out, ChecksumLeftOutReason());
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
    // A kind added to RunEvent lands here and counts as no problem until it is listed above.
    // Interrupted, the skipped folders and special files are among those that answer false.
    default: return false;
  }
}

const char* ConflictReason() {
  return Tr("un fichier différent porte déjà ce nom");
}

const char* ChecksumLeftOutReason() {
  return Tr("fin de ligne dans le nom");
}

std::string FilesLeftText(int32_t left) {
  return TrNf("%1 fichiers restants non copiés", "%1 fichiers restants non copiés", left);
}

// The count is worded by FilesLeftText, so that both texts say it alike.
std::string FullStopText(int32_t left) {
  return Trf("arrêt : destination pleine, %1", FilesLeftText(left));
}

std::string EventLine(const RunEvent& event) {
  std::string line;
  AppendEventLine(line, event);
  return line;
}

namespace {

// Why the reader could not start: "lecteur de dates impossible à lancer : " and `why`.
std::string CannotStartText(std::string_view why) {
  // Shared by the three faults that come before the reader is ready, which differ only in `why`.
  return Trf("lecteur de dates impossible à lancer : %1", why);
}

}  // namespace

std::string ReaderFaultText(const ReaderFailure& failure) {
  switch (failure.fault) {
    case ReaderFault::None: break;
    // The one fault that has a system error to explain; failure.error is not read for the others.
    case ReaderFault::CannotStart: return CannotStartText(ReasonText(failure.error));
    case ReaderFault::StoppedAtStart: return CannotStartText(Tr("arrêté dès son démarrage"));
    case ReaderFault::NotReady: return CannotStartText(Tr("ne répondait pas"));
    case ReaderFault::Nonsense: return Tr("réponse incohérente du lecteur de dates");
    case ReaderFault::StoppedOnFile: return Tr("le lecteur de dates s'est arrêté sur ce fichier");
    case ReaderFault::Hung: return Tr("le lecteur de dates ne répondait plus");
    case ReaderFault::GivenUp: return Tr("lecture des dates abandonnée");
    case ReaderFault::Slow: return Tr("le lecteur de dates a répondu trop lentement");
  }
  // Reached for None: no fault, no words.
  return {};
}

std::string GivenUpText(const ReaderGivenUp& given_up) {
  if (!given_up) return {};
  const std::string last = ReaderFaultText(given_up.last);
  // Zero `files` selects the wording for failures in a row: 5 failures give "5 échecs de suite".
  // With 20 failures and 50 files it is "20 échecs sur 50 fichiers lus". Both end with the last
  // failure's words.
  if (given_up.files == 0)
    return Trf("%1 échecs de suite, le dernier : %2", given_up.failures, last);
  return Trf("%1 échecs sur %2 fichiers lus, le dernier : %3", given_up.failures, given_up.files,
             last);
}

std::string DatesGivenUpText(std::string_view why) {
  // The two blanks before the bracket match those Bracketed writes, so this line looks like the
  // others.
  return Trf("lecture des dates abandonnée  (%1)", why);
}

std::string ByFileTimeText(int32_t count) {
  return TrNf("%1 fichiers classés par la date du fichier, leur date de prise de vue "
              "illisible",
              "%1 fichiers classés par la date du fichier, leur date de prise de vue "
              "illisible",
              count);
}
