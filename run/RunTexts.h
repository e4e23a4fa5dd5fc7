// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of a run that both front ends show or write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
// 5 is an empty line.
