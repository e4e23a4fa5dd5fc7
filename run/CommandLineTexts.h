// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a run that only the command line says: its summary's lines beyond the
// window's counts, its status line, and the hints that follow a refusal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Filter.h"
#include "SortWalk.h"
#include "SpaceNeeded.h"

// The program's name, which starts each line of its error stream.
inline constexpr char kProgramName[] = "trimagor-cli";

// The hints that follow a refusal on the error stream, each on its own line.
inline constexpr char kSeeHelpHint[] = "Voir : trimagor-cli --help";
inline constexpr char kMkdirHint[] = "(--mkdir pour le créer)";
inline constexpr char kNoSpaceCheckHint[] = "(--no-space-check pour copier quand même)";

// A dry run's first summary line.
inline constexpr char kDryRunNote[] = "Simulation : rien n'a été créé.";
// What a dry run adds to its counts of failures and conflicts: they are foreseen.
inline constexpr char kForeseenWord[] = " prévus";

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
