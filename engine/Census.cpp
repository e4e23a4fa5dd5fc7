// SPDX-License-Identifier: GPL-3.0-or-later
#include "Census.h"

#include <unordered_set>

#include "MonthFolders.h"
#include "Platform.h"
#include "SortedIndex.h"
#include "Util.h"

namespace {

class Census {
 public:
  Census(int32_t& files, int32_t& folders, SortedIndex* index, const std::atomic<bool>* stop)
      : files_(files), folders_(folders), index_(index), stop_(stop) {}

  // A folder whose contents are not counted, as if counted already.
  void Skip(const platform::FolderId& id) { counted_.insert(id); }

  // Counts what `folder` holds; `month` names it when it is a month folder directly
  // under the top, whose files the index notes.
  void Count(const platform::Folder& folder, const std::string* month, int depth) {
    if (stop_ != nullptr && *stop_) return;
    const platform::Listing listing = platform::ListFolder(folder);
    if (listing.error != 0) return;
    // A folder reached again through a link, be it a loop or a second way down, was
    // counted as one folder by the caller and its contents are not counted twice.
    if (!counted_.insert(listing.id).second) return;
    const std::string prefix = WithBackslash(folder.path());
    for (const platform::Entry& entry : listing.entries) {
      platform::Kind kind = entry.kind;
      if (kind == platform::Kind::Link || kind == platform::Kind::Unknown) {
        platform::FileInfo info;
        kind = platform::StatAt(folder, entry.name, info) == 0 ? info.kind : platform::Kind::File;
      }
      if (kind != platform::Kind::Folder) {
        ++files_;
        if (month != nullptr) index_->Add(*month, entry.name);
        continue;
      }
      ++folders_;
      platform::Folder inner;
      if (platform::OpenFolderAt(folder, entry.name, prefix + entry.name, inner) != 0) continue;
      const bool is_month = index_ != nullptr && depth == 0 && IsMonthName(entry.name);
      Count(inner, is_month ? &entry.name : nullptr, depth + 1);
    }
  }

 private:
  int32_t& files_;
  int32_t& folders_;
  SortedIndex* index_;
  const std::atomic<bool>* stop_;
  std::unordered_set<platform::FolderId, platform::FolderIdHash> counted_;
};

}  // namespace

std::optional<platform::FolderId> FolderIdOf(const std::string& path) {
  platform::Folder folder;
  if (platform::OpenFolder(path, folder) != 0) return std::nullopt;
  const platform::Listing listing = platform::ListFolder(folder);
  if (listing.error != 0) return std::nullopt;
  return listing.id;
}

void CountTree(const std::string& folder, int32_t& files, int32_t& folders, SortedIndex* index,
               const std::string* skip, const std::atomic<bool>* stop) {
  platform::Folder top;
  if (platform::OpenFolder(folder, top) != 0) return;
  Census census(files, folders, index, stop);
  if (skip != nullptr)
    if (const std::optional<platform::FolderId> id = FolderIdOf(*skip)) census.Skip(*id);
  census.Count(top, nullptr, 0);
  if (index != nullptr) index->Seal();
}
