// The checks a run makes before anything is written: the same refusals as the window's
// "Traiter", plus the ones a typed command line needs.
#pragma once

#include <string>

// Empty when the run may go ahead; otherwise the message that explains the refusal.
// `source` and `destination` are taken as typed, not trimmed.
std::string RefusalOf(const std::string& source, const std::string& destination);
