// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Process.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Shared.h"

namespace platform {

// Ties the program to its POSIX process: stop signals, terminal queries, environment and working
// folder. The stop flag is handed over before the handlers are installed, since a signal may
// arrive right after. Failures come back as plain values: zero columns, no value, or the path as
// given. The two empty functions have nothing to do here.
void StopOnSignals(std::atomic<bool>* stop) {
  shared::SetStopFlag(stop);
  struct sigaction action {};
  action.sa_handler = shared::RequestStop;
  sigemptyset(&action.sa_mask);
  // System calls that can be restarted resume after the handler returns, instead of failing with
  // EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool IsTerminal(std::FILE* stream) {
  return ::isatty(::fileno(stream)) != 0;
}

std::size_t TerminalColumns(std::FILE* stream) {
  winsize size{};
  if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void UseUtf8Console() {}

void OutputToCallersConsole() {}

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing still yields an empty string; only an unset one yields nullopt.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string FromCurrentFolder(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.string();
}

}  // namespace platform
