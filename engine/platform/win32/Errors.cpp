// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Errors.h"

#include <cerrno>
#include <cstring>

#include "Native.h"
#include "Shared.h"

namespace platform {

std::string shared::SystemReason(int error) {
  switch (error) {
    case EINVAL: return "argument invalide";
    case win32::kWin32Base + ERROR_DISK_QUOTA_EXCEEDED: return "quota dépassé";
    case win32::kWin32Base + ERROR_SHARING_VIOLATION:
    case win32::kWin32Base + ERROR_LOCK_VIOLATION: return "fichier utilisé par un autre programme";
    default: break;
  }
  if (error > win32::kWin32Base) {
    // The system's own words, in its own language.
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error - win32::kWin32Base), 0, reinterpret_cast<wchar_t*>(&text), 0,
        nullptr);
    std::wstring words(text != nullptr ? text : L"", n);
    if (text != nullptr) ::LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L'.' ||
                              words.back() == L' '))
      words.pop_back();
    if (!words.empty()) return win32::EncodeWtf8(words);
    return "erreur Windows " + std::to_string(error - win32::kWin32Base);
  }
  return std::strerror(error);
}

}  // namespace platform
