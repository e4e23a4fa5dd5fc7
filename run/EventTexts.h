// SPDX-License-Identifier: GPL-3.0-or-later
// The lines that tell a walk's events as they come, in the window's list, on the
// command line and in the problems list: what became of each file and folder, why a
// file failed, and what the reader of capture dates said.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "RunEvent.h"

// Why the reader of capture dates failed: "le lecteur de dates ne répondait plus",
// "lecteur de dates impossible à lancer : introuvable"...
std::string ReaderFaultText(const ReaderFailure& failure);

// Why it stopped reading for the rest of the run: "5 échecs de suite, le dernier : " and
// the last failure's words; empty while it reads.
std::string GivenUpText(const ReaderGivenUp& given_up);

// Why capture dates stopped being read part way: "lecture des dates abandonnée  (",
// `why`, ")".
std::string DatesGivenUpText(std::string_view why);

// How many files took the usual rule because the reader failed on their capture date
// (files that hold no date are not counted): "3 fichiers classés par la date du
// fichier, leur date de prise de vue illisible".
std::string ByFileTimeText(int32_t count);

// The word a copy line ends with, in brackets, for where the file's month came from:
// "exif", "vidéo", "nom", "date du fichier".
const char* OriginWord(DateOrigin origin);

// Why a file is not copied when a different file holds its name: "un fichier différent
// porte déjà ce nom".
const char* ConflictReason();
// Why a verified copy has no line in the checksum list: "fin de ligne dans le nom".
const char* ChecksumLeftOutReason();

// The progress line that tells `event`, as the window's list, the command line and the
// tests show it: "SourceFile = PATH", "  copie 12  ==> PATH  (exif)", "  échec 3  ==>
// PATH  (accès refusé)"...
std::string EventLine(const RunEvent& event);
// The same line appended to `out`, without a line end.
void AppendEventLine(std::string& out, const RunEvent& event);

// Whether `event` tells of a file or folder that was not handled as asked (a conflict, a
// failure, a refused name, a copy found wrong, dates given up, a full destination, a
// copy left out of the checksum list): what a script's error stream receives. A date
// that could not be read is not one: the file is copied, into its usual month.
bool IsProblem(const RunEvent& event);

// "N fichiers restants non copiés": what a full destination left.
std::string FilesLeftText(int32_t left);
// What a run says when the destination filled up: "arrêt : destination pleine, 12
// fichiers restants non copiés".
std::string FullStopText(int32_t left);
