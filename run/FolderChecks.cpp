// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderChecks.h"

#include "Platform.h"
#include "ReasonTexts.h"

bool FolderExists(const std::string& path) {
  return platform::IsFolder(path);
}

// The errno is handed back unchanged, so a caller can pass a result other than 0 to ErrorReason.
int CreateFolder(const std::string& path) {
  return platform::MakeFolders(path);
}

std::string DiskOf(const std::string& path) {
  return platform::FileSystemIdentity(path);
}

std::string ErrorReason(int error) {
  return ReasonText(error);
}
