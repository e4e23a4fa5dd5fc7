// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Mounts.h"

#include <cstdio>

#include "Native.h"
#include "Paths.h"
#include "platform/Folders.h"

namespace platform {

std::string FileSystemIdentity(const std::string& path) {
  std::string folder = path;
  while (!folder.empty() && !IsFolder(folder)) folder = ParentOf(folder);
  wchar_t volume[MAX_PATH];
  DWORD serial = 0;
  if (folder.empty() || !::GetVolumePathNameW(win32::SystemPath(folder).c_str(), volume, MAX_PATH) ||
      !::GetVolumeInformationW(volume, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
    return std::string();
  char text[32];
  std::snprintf(text, sizeof text, "serial:%08lx", static_cast<unsigned long>(serial));
  return text;
}

// Windows mounts its disks on drive letters of their own: a missing disk is a missing
// destination.
std::string UnmountedMountPoint(const std::string&) { return std::string(); }

}  // namespace platform
