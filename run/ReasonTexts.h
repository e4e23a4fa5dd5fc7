// SPDX-License-Identifier: GPL-3.0-or-later
// Why something failed, in the words the user reads: every reason code of the platform
// module (errno values and its own codes) that the program has words for, the system's
// own words for the others.
#pragma once

#include <string>

// A short text for a reason code of the platform module: "accès refusé",
// "plus de place sur le disque"...
std::string ReasonText(int error);

// Why one of the program's own files (settings, run log) could not be written.
std::string WriteFailureText(int error);
