// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Folders.h"

#include <cerrno>

#include "platform/Errors.h"
#include "Paths.h"
#include "Shared.h"

namespace platform {

int MakeFolders(const std::string& path) {
  if (const int e = shared::Injected(Call::MakeFolder, path)) return e;
  if (path.empty()) return ENOENT;
  const int error = shared::MakeOneFolder(path);
  if (error != ENOENT) return error;
  const std::string parent = ParentOf(path);
  if (parent.empty() || parent == path) return error;  // a bare name, or a missing root
  if (const int e = MakeFolders(parent)) return e;
  const int again = shared::MakeOneFolder(path);
  // The parent is there now: FUSE file systems say "no such file" or "invalid" for a
  // name they cannot store.
  return again == ENOENT || again == EINVAL ? kNameRefused : again;
}

int shared::MakeParentOf(const std::string& path) {
  const std::string parent = ParentOf(path);
  return parent.empty() ? 0 : MakeFolders(parent);
}

int MakeAndOpenFolder(const std::string& path, Folder& folder) {
  if (const int e = MakeFolders(path)) return e;
  return OpenFolder(path, folder);
}

}  // namespace platform
