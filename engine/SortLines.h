// SPDX-License-Identifier: GPL-3.0-or-later
// The progress lines a run writes about one file, built in one place for the walk, the
// copies that end later, and the forecast.
#pragma once

#include <cstdint>
#include <string>

// "  (exif)" at the end of a copy line, when the run says where months come from.
std::string OriginNote(const char* origin);

// "  échec N  ==> target  (reason)", or another head such as "  échec prévu ".
std::string FailureLine(const char* head, int32_t processed, const std::string& target,
                        int error);

// Another file already holds the name: said the same way whether the look before the
// copy found it, or the copy itself met it.
std::string ConflictLine(const char* head, int32_t processed, const std::string& target);

// The file is there already, the same bytes under the same name: "  déjà présent N  ==>
// target  (le même fichier y est déjà)".
std::string AlreadyThereLine(int32_t processed, const std::string& target);
