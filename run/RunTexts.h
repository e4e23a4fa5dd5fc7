// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of a run that both front ends show or write: its counts, its end, its
// run-log lines and the defaults of its fields. With the headers it includes (the
// events' lines, the refusals and questions) and ClosingTexts.h, ReasonTexts.h and
// CommandLineTexts.h, every word a run says: the catalogue a translation fills.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "EventTexts.h"
#include "Filter.h"
#include "RefusalTexts.h"
#include "RunEvent.h"

// The suffix of the month folders until the user types another.
inline constexpr char kDefaultSuffix[] = "tel= oppo";

// The counters' words; at a run's start the window shows them alone, for 0.
const char* ProcessedWords();  // " images traitées"
const char* CopiedWords();     // " images copiées"

// "12 images traitées", "3 images copiées", and "3 images à copier" for a dry run.
std::string ProcessedText(int32_t count);
std::string CopiedText(int32_t count);
std::string ToCopyText(int32_t count);

// A length in bytes as a reader of the current language reads it: "512 octets", "1,5 ko",
// "12,3 Mo", "250 Go" ("12.3 MB" in English); units of 1000, as file managers show them.
std::string SizeText(uint64_t bytes);

// The closing counts that the counters above leave out: "21 déjà présents, 12,3 Mo
// copiés"; a dry run copies nothing and says only "21 déjà présents".
std::string ClosingCountsText(int32_t already_there, uint64_t bytes_copied, bool dry_run);

// "2 fichiers en échec", "1 fichiers en conflit": the plural always in French, as the
// log has always written them; a language whose single form differs has it.
std::string FailedFilesText(int32_t count);

// The two figures of the space check: "1,2 Go à copier, 800 Mo libres sur la destination".
std::string SpaceFiguresText(uint64_t needed, uint64_t free);
// Said in their place where the destination's file system gives no size: the run is not
// held back.
std::string SpaceUnknownText();
std::string ConflictFilesText(int32_t count);

// The duration text shown when a run ends: "250ms", " 7s 42ms", "3mn  5s" ("3min  5s"
// in English).
std::string ElapsedText(uint32_t ms);

// A folder tree's census: "12 fichiers dans 3 dossiers".
std::string CensusText(int32_t files, int32_t folders);

// How a run ended: "Terminé en 12s 40ms" or "Stoppé au bout de  3s 5ms".
std::string EndText(bool stopped, uint32_t elapsed_ms);

// The window's status panel: " " and EndText, then "  (1 échec, 2 conflits)" when some
// files failed or met another file under their name.
std::string PanelText(bool stopped, uint32_t elapsed_ms, int32_t failed, int32_t conflicts);

// "Problème : " and `message`: how a refusal or a failed request starts.
std::string ProblemText(std::string_view message);

// A path as messages quote it: "<" and the path made showable on one line, ">".
std::string Quoted(std::string_view path);

// What the window's status panel adds when the reader of capture dates gave up:
// "  (dates de prise de vue abandonnées)".
const char* DatesGivenUpNote();

// "retenues" when every file is taken, else "rejetées": the word over the extension list.
const char* FilterWord(const FilterState& filter);

// The lines one run adds, in order. Texts are UTF-8.
// 1: the date and time of the start, 17 blanks, the filter text.
std::string LogStartLine(std::string_view date_time, std::string_view filter);
// 2: 15 blanks, "de <source>  " and the source census.
std::string LogSourceLine(std::string_view source, std::string_view census);
// 3: 15 blanks, "vers <destination>  " and the destination census before the walk.
std::string LogDestinationLine(std::string_view destination, std::string_view census);
// 4: 39 blanks, "---> ", the destination census after the walk, "   = N fichiers copiés".
std::string LogResultLine(std::string_view census, int32_t copied);
// Between 4 and 5, only when some files failed: 39 blanks, "---> N fichiers en échec".
std::string LogFailureLine(int32_t failed);
// Then, only when some files were kept out because another file held their name:
// 39 blanks, "---> N fichiers en conflit".
std::string LogConflictLine(int32_t conflicts);
// Then, only when the reader of capture dates gave up part way: 39 blanks,
// "---> lecture des dates abandonnée  (" and why, ")".
std::string LogDatesGivenUpLine(std::string_view why);
// Then, only when the reader failed on some files' dates: 39 blanks, "---> " and
// ByFileTimeText.
std::string LogByFileTimeLine(int32_t count);
// 5 is an empty line.

// What the status panel says while a run prepares (the capture-date reader starting,
// the censuses, the space check), before its walk: "Préparation...".
const char* PreparingText();

