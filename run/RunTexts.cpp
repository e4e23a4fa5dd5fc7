// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunTexts.h"

namespace {

std::string Blanks(std::size_t n) {
  return std::string(n, ' ');
}

}  // namespace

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
  return Blanks(39) + "---> " + std::to_string(failed) + " fichiers en échec";
}

std::string LogConflictLine(int32_t conflicts) {
  return Blanks(39) + "---> " + std::to_string(conflicts) + " fichiers en conflit";
}
