// SPDX-License-Identifier: GPL-3.0-or-later
// What a run that cannot start is told, and what the window asks before one: every
// refusal's words (each made a message by ProblemText) and the questions of "Traiter".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "SpaceNeeded.h"

// The fields.
std::string NoSourceText();       // "le dossier source n'est pas indiqué"
std::string NoDestinationText();  // "le dossier destination n'est pas indiqué"
std::string SameFolderText();     // "Source et Destination identique"
// The top of a disk: "la destination ne peut pas être la racine /" (on Windows, "d'un
// disque").
std::string RootText();
// What a relative destination is told: why, and the path as typed.
std::string RelativeDestinationText(const std::string& path);
// "le suffixe des dossiers ne peut pas contenir « / » : <SUFFIX>" (on Windows, every
// character it refuses in names).
std::string BadSuffixText(std::string_view suffix);

// The folders.
// "dossier source <PATH> : " and why it cannot be reached.
std::string SourceUnreachableText(std::string_view source, int error);
// "la source <PATH> n'est pas un dossier".
std::string SourceNotFolderText(std::string_view source);
std::string NotMountedText(std::string_view destination);  // "le disque de <PATH> n'est pas monté"
std::string DestinationNotFolderText(std::string_view destination);
// "dossier destination <PATH> : " and why it cannot be reached.
std::string DestinationUnreachableText(std::string_view destination, int error);
std::string MissingDestinationText(std::string_view destination);
// Why the destination could not be made, `error` an errno: "impossible de créer le
// dossier destination <path> (reason)".
std::string CannotCreateDestinationText(std::string_view path, int error);
// "la source <SOURCE> est dans le dossier mensuel <MONTH> : les copies iraient dans la
// source".
std::string SourceInMonthFolderText(std::string_view source, std::string_view month);

// The files a run writes beside its copies.
// "journal <PATH> : " and why it cannot be written.
std::string LogUnwritableText(std::string_view path, int error);
// "liste des sommes de contrôle <PATH> : " and why it cannot be written.
std::string ChecksumsUnwritableText(std::string_view path, int error);
// "le journal <PATH> est dans la source, qui n'est jamais modifiée".
std::string LogInSourceText(std::string_view path);
std::string ChecksumsInSourceText(std::string_view path);

// Why a run that reads capture dates cannot start: "les dates de prise de vue ne
// peuvent pas être lues (" and `why`, ")".
std::string NoDateReaderText(std::string_view why);

// What a run that would not fit is told, before it starts.
std::string NoRoomText(uint64_t needed, uint64_t free);

// The window's questions before a run, the paths given with the system's separators.
// "Traiter": the two folders and the month folder it would fill, as an example.
std::string RunQuestionText(const std::string& source, const std::string& destination,
                            const std::string& suffix);
// The destination of the last run is now on another disk.
std::string OtherDiskQuestionText(const std::string& destination);
// A run that would not fit.
std::string NoRoomQuestion(const SpaceFigures& space);
