// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Process.h"

#include <io.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Native.h"
#include "Shared.h"

namespace platform {

// The run-time library calls the handler on a thread of its own.
void StopOnSignals(std::atomic<bool>* stop) {
  shared::SetStopFlag(stop);
  signal(SIGINT, shared::RequestStop);
  signal(SIGBREAK, shared::RequestStop);
}

bool IsTerminal(std::FILE* stream) {
  return ::_isatty(::_fileno(stream)) != 0;
}

std::size_t TerminalColumns(std::FILE* stream) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  if (!::GetConsoleScreenBufferInfo(handle, &info)) return 0;
  return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

void UseUtf8Console() {
  ::SetConsoleOutputCP(CP_UTF8);
  for (const DWORD stream : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    DWORD mode = 0;
    if (const HANDLE handle = ::GetStdHandle(stream); ::GetConsoleMode(handle, &mode))
      ::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
}

void OutputToCallersConsole() {
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if ((out == nullptr || out == INVALID_HANDLE_VALUE) && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
    std::freopen("CONOUT$", "w", stdout);
  }
  ::SetConsoleOutputCP(CP_UTF8);
}

// Read wide: the narrow environment is in the ANSI code page, which cannot hold every
// user's name.
std::optional<std::string> Environment(const char* name) {
  const wchar_t* value = ::_wgetenv(win32::WideOf(name).c_str());
  if (value == nullptr) return std::nullopt;
  return win32::EncodeWtf8(value);
}

// The drive's own current folder for "E:photos", the current drive for "\photos".
std::string FromCurrentFolder(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full =
      std::filesystem::absolute(std::filesystem::path(std::u8string(path.begin(), path.end())), error);
  const std::u8string text = full.u8string();
  return error ? path : std::string(text.begin(), text.end());
}

}  // namespace platform
