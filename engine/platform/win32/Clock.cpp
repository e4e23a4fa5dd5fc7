// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Clock.h"

#include "Native.h"
#include "Shared.h"

namespace platform {
namespace {

// Local time at the offset in force at `t` itself, by the time zone's own rules.
bool LocalTimeOf(std::time_t t, SYSTEMTIME& local) {
  if (t > static_cast<std::time_t>((INT64_MAX - win32::kUnixEpochAsFileTime) / 10000000)) return false;
  const int64_t ticks = static_cast<int64_t>(t) * 10000000 + win32::kUnixEpochAsFileTime;
  if (ticks < 0) return false;
  FILETIME utc;
  utc.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks));
  utc.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
  SYSTEMTIME universal;
  if (!::FileTimeToSystemTime(&utc, &universal)) return false;
  // The zone's rules of that very year where the system has them (not under Wine).
  using ToLocalEx = BOOL(WINAPI*)(const DYNAMIC_TIME_ZONE_INFORMATION*, const SYSTEMTIME*, SYSTEMTIME*);
  static const auto to_local_ex = reinterpret_cast<ToLocalEx>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SystemTimeToTzSpecificLocalTimeEx")));
  DYNAMIC_TIME_ZONE_INFORMATION zone;
  if (to_local_ex != nullptr && ::GetDynamicTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID &&
      to_local_ex(&zone, &universal, &local))
    return true;
  return ::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local) != 0;
}

}  // namespace

uint32_t shared::SystemTicks() { return static_cast<uint32_t>(::GetTickCount64()); }

bool LocalDateTime(std::time_t t, LocalClock& clock) {
  SYSTEMTIME local;
  if (!LocalTimeOf(t, local)) return false;
  clock = {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
  return true;
}

}  // namespace platform
