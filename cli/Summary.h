// SPDX-License-Identifier: GPL-3.0-or-later
// What the command line says once the walk is over, and the status it ends with: the
// summary on standard output (what went wrong alone, on the error stream, with -q), the
// failed writes of the end on the error stream.
#pragma once

#include <cstdio>
#include <string>

#include "Filter.h"
#include "Options.h"
#include "RunDriver.h"

// The exit statuses.
inline constexpr int kAllCopied = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kRefused = 2;
inline constexpr int kStopped = 130;

// "trimagor-cli: " and `text`, a line of the error stream `err`.
void Complain(std::FILE* err, const std::string& text);

// The window's closing counts and status panel, one line each, then whether the copies
// were verified, to `out`. Quiet, only what went wrong, to `err`.
void PrintSummary(std::FILE* out, std::FILE* err, const RunState& state,
                  const FilterState& filter, const CliOptions& options, const RunOutcome& outcome);

// Says on `err` which writes of the end failed, and gives the status the run ends with.
// `out_failed`: standard output could not be written.
int ClosingStatus(std::FILE* err, const RunState& state, const RunOutcome& outcome,
                  const CliOptions& options, bool out_failed);
