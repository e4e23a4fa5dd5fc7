// SPDX-License-Identifier: GPL-3.0-or-later
// The process among others: the signals that ask it to stop, the terminal it writes to,
// its environment and its current folder.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

namespace platform {

// From now on Ctrl-C (and Ctrl-Break on Windows, SIGTERM elsewhere) sets `*stop`
// instead of ending the process; a call under way when one comes is restarted, so a
// copy in progress does not fail for it. `stop` must outlive the process's run.
void StopOnSignals(std::atomic<bool>* stop);

// Whether `stream` writes to a terminal (a console on Windows).
bool IsTerminal(std::FILE* stream);
// The width in characters of the terminal behind `stream`; 0 when it cannot be known.
std::size_t TerminalColumns(std::FILE* stream);
// Makes the console show the program's UTF-8 and the escape sequences of a status line.
// Nothing to do where terminals already do.
void UseUtf8Console();
// A window program started from a console writes its standard output there, unless the
// caller redirected it (Windows starts such programs with no output at all).
void OutputToCallersConsole();

// The variable `name` of the environment in UTF-8, or nothing when it is not set.
std::optional<std::string> Environment(const char* name);
// `path` taken from the current folder when it is relative, as cp and rsync take it;
// `path` itself when it cannot be.
std::string FromCurrentFolder(const std::string& path);

}  // namespace platform
