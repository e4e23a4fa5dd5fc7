// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a run that only the command line says: its summary's lines beyond the
// window's counts, its status line, the hints that follow a refusal, its help and what
// it says of a command line it cannot take.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Filter.h"
#include "SortWalk.h"
#include "SpaceNeeded.h"
#include "Translate.h"

// The program's name, which starts each line of its error stream.
inline constexpr char kProgramName[] = "trimagor-cli";

// The hints that follow a refusal on the error stream, each on its own line, and a dry
// run's first summary line: Tr(kSeeHelpHint) where they are written.
inline constexpr const char* kSeeHelpHint = Marked("Voir : trimagor-cli --help");
inline constexpr const char* kMkdirHint = Marked("(--mkdir pour le créer)");
inline constexpr const char* kNoSpaceCheckHint =
    Marked("(--no-space-check pour copier quand même)");
inline constexpr const char* kDryRunNote = Marked("Simulation : rien n'a été créé.");

// A dry run's counts of failures and conflicts, which it foresees: "2 fichiers en échec
// prévus", "1 fichiers en conflit prévus" (the plural always, as the run's own counts).
std::string FailuresForeseenText(int32_t count);
std::string ConflictsForeseenText(int32_t count);

// "extensions rejetées : jpg, (sans extension)": the extensions the walk met, with the
// filter's word; empty when it met none.
std::string ExtensionsLine(const FilterState& filter);

// Whether the copies were read back, and where their checksums went: "copies non
// vérifiées (--verify ...)", "copies vérifiées (relues sur le disque), sommes de
// contrôle ajoutées à <LIST>"... `list` is the checksum list asked (empty: none),
// `written` its lines, `error` the failure to write them.
std::string VerifiedText(bool verify, std::string_view list, int32_t written, int error);

// The space a dry run would need: SpaceFiguresText, and " : pas assez de place" when it
// would not fit; SpaceUnknownText when the file system gives no size.
std::string DryRunSpaceText(const SpaceFigures& space);

// The status line's text: "120 sur 2000 fichiers (6 %), 12,3 Mo copiés, 4,1 Mo/s,
// reste 1 min 05 s". Without a total (-1), the count alone; the time left once a second
// of the run has passed, and not once a stop was asked.
std::string StatusText(const RunState& state, int32_t total, uint32_t elapsed_ms);

// "8 s", "2 min 05 s", "1 h 02 min".
std::string TimeLeftText(uint64_t ms);

// The text of --help.
std::string UsageText();

// What is wrong with a command line, the option as typed or named ("--log", "-x").
std::string UnknownOptionText(std::string_view typed);      // "option inconnue : --x"
std::string OptionTakesNoValueText(std::string_view name);  // "l'option --mkdir n'accepte..."
std::string OptionWantsValueText(std::string_view name);    // "l'option --suffix attend une valeur"
std::string OptionWantsFileText(std::string_view name);     // "... attend un nom de fichier"
// "option ambiguë : --s (--suffix, --skip-sorted)".
std::string AmbiguousOptionText(std::string_view typed, const std::vector<std::string>& matches);
// "filtre : « jpg mp4 » n'est pas une extension (écrire par exemple ...)".
std::string NotAnExtensionText(std::string_view refused);
// Tr(kDateSourceWords) where they are told.
inline constexpr const char* kDateSourceWords =
    Marked("l'option --date-source attend « name » ou « metadata »");
inline constexpr const char* kLanguageWords = Marked("l'option --lang attend « fr » ou « en »");
inline constexpr const char* kChecksumsWithoutVerify =
    Marked("l'option --checksums va avec --verify");
inline constexpr const char* kTooFewFolders =
    Marked("il faut un dossier source et un dossier destination");
inline constexpr const char* kTooManyFolders =
    Marked("trop de dossiers : seulement SOURCE et DESTINATION");
