// SPDX-License-Identifier: GPL-3.0-or-later
#include "Census.h"

#include <unordered_set>

#include "Platform.h"
#include "Util.h"

namespace {

using FolderSet = std::unordered_set<platform::FolderId, platform::FolderIdHash>;

void CountListing(const platform::Folder& folder, int32_t& files, int32_t& folders,
                  FolderSet& counted) {
  const platform::Listing listing = platform::ListFolder(folder);
  if (listing.error != 0) return;
  // A folder reached again through a link, be it a loop or a second way down, was
  // counted as one folder by the caller and its contents are not counted twice.
  if (!counted.insert(listing.id).second) return;
  const std::string prefix = WithBackslash(folder.path());
  for (const platform::Entry& entry : listing.entries) {
    platform::Kind kind = entry.kind;
    if (kind == platform::Kind::Link || kind == platform::Kind::Unknown) {
      platform::FileInfo info;
      kind = platform::StatAt(folder, entry.name, info) == 0 ? info.kind : platform::Kind::File;
    }
    if (kind == platform::Kind::Folder) {
      ++folders;
      platform::Folder inner;
      if (platform::OpenFolderAt(folder, entry.name, prefix + entry.name, inner) == 0)
        CountListing(inner, files, folders, counted);
    } else {
      ++files;
    }
  }
}

}  // namespace

void CountTree(const std::string& folder, int32_t& files, int32_t& folders) {
  platform::Folder top;
  if (platform::OpenFolder(folder, top) != 0) return;
  FolderSet counted;
  CountListing(top, files, folders, counted);
}
