// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Errors.h"

#include <cstring>

#include "Native.h"

namespace platform {

// Puts an error number into words. Numbers above kWin32Base carry a Windows error code on top of
// that base, which is subtracted before asking the system; the others are errno values for
// strerror.
std::string SystemReason(int error) {
  if (error > win32::kWin32Base) {
    // The system's own words, in its own language.
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error - win32::kWin32Base), 0, reinterpret_cast<wchar_t*>(&text), 0,
        nullptr);
    // Without a message `text` stays null and `n` is 0, giving an empty string.
    std::wstring words(text != nullptr ? text : L"", n);
    if (text != nullptr) ::LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L'.' ||
                              words.back() == L' '))
      words.pop_back();
    return win32::EncodeWtf8(words);
  }
  return std::strerror(error);
}

}  // namespace platform
