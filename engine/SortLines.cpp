// SPDX-License-Identifier: GPL-3.0-or-later
#include "SortLines.h"

#include "Util.h"
#include "platform/Errors.h"

// Formats single-file progress messages and returns them as strings, printing and counting
// nothing; a null origin yields an empty note, so it can be appended untested.
std::string OriginNote(const char* origin) {
  return origin != nullptr ? std::string("  (") + origin + ")" : std::string();
}

// The number follows `head` directly, so `head` brings its own trailing space: "  échec prévu "
// and 12 give "  échec prévu 12  ==> ".
std::string FailureLine(const char* head, int32_t processed, const std::string& target,
                        int error) {
  return head + std::to_string(processed) + "  ==> " + ShowablePath(target) + "  (" +
         platform::ReasonText(error) + ")";
}

std::string ConflictLine(const char* head, int32_t processed, const std::string& target) {
  return head + std::to_string(processed) + "  ==> " + ShowablePath(target) +
         "  (un fichier différent porte déjà ce nom)";
}

std::string AlreadyThereLine(int32_t processed, const std::string& target) {
  return "  déjà présent " + std::to_string(processed) + "  ==> " + ShowablePath(target) +
         "  (le même fichier y est déjà)";
}
