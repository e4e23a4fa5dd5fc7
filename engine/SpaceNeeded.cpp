// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpaceNeeded.h"

#include <cerrno>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "MonthFolders.h"
#include "Paths.h"
#include "Platform.h"
#include "Util.h"

namespace {

struct SourceFile {
  uint64_t key;  // the name's hash with the size
  uint64_t size;
};

uint64_t KeyOf(const std::string& name, uint64_t size) {
  return std::hash<std::string>()(name) ^ (size * 0x9E3779B97F4A7C15u);
}

class Sizes {
 public:
  explicit Sizes(const FilterState& filter) : filter_(filter) {}

  // The accepted files below `folder`, each real folder once, as the walk takes them.
  void Add(const platform::Folder& folder) {
    const platform::Listing listing = platform::ListFolder(folder);
    if (listing.error != 0 || !seen_.insert(listing.id).second) return;
    const std::string prefix = WithBackslash(folder.path());
    for (const platform::Entry& entry : listing.entries) {
      if (entry.kind == platform::Kind::Special) continue;
      if (entry.kind != platform::Kind::Folder && !WouldAccept(entry.name, filter_)) continue;
      platform::FileInfo info;
      if (platform::StatAt(folder, entry.name, info) != 0) continue;
      if (info.kind == platform::Kind::File) {
        files.push_back({KeyOf(entry.name, info.size), info.size});
      } else if (info.kind == platform::Kind::Folder) {
        platform::Folder inner;
        if (platform::OpenFolderAt(folder, entry.name, prefix + entry.name, inner) == 0) Add(inner);
      }
    }
  }

  std::vector<SourceFile> files;

 private:
  const FilterState& filter_;
  std::unordered_set<platform::FolderId, platform::FolderIdHash> seen_;
};

// How many files of each name and size the month folders of `destination` hold.
std::unordered_map<uint64_t, int> AlreadyThere(const std::string& destination) {
  std::unordered_map<uint64_t, int> there;
  platform::Folder top;
  if (platform::OpenFolder(destination, top) != 0) return there;
  const std::string prefix = WithBackslash(destination);
  for (const platform::Entry& month : platform::ListFolder(top).entries) {
    if (!IsMonthName(month.name)) continue;
    platform::Folder folder;
    if (platform::OpenFolderAt(top, month.name, prefix + month.name, folder) != 0) continue;
    for (const platform::Entry& entry : platform::ListFolder(folder).entries) {
      platform::FileInfo info;
      if (platform::StatAt(folder, entry.name, info) == 0 && info.kind == platform::Kind::File)
        ++there[KeyOf(entry.name, info.size)];
    }
  }
  return there;
}

// The nearest folder of `path` that exists, open.
int OpenNearest(std::string path, platform::Folder& folder) {
  for (;;) {
    const int error = platform::OpenFolder(path, folder);
    const std::string parent = ParentOf(path);
    if (error != ENOENT || parent.empty() || parent == path) return error;
    path = parent;
  }
}

}  // namespace

int EstimateSpace(const std::string& source, const std::string& destination,
                  const FilterState& filter, bool exact, SpaceFigures& figures) {
  platform::Folder into;
  platform::VolumeSpace space;
  if (const int error = OpenNearest(destination, into)) return error;
  if (const int error = platform::SpaceOf(into, space)) return error;
  figures.free = space.free;
  figures.known = space.known;
  if (!space.known) return 0;
  platform::Folder from;
  if (platform::OpenFolder(source, from) != 0) return 0;  // the run says why
  // A card that would fit whole needs no walk; the run of every day asks no more.
  platform::VolumeSpace source_space;
  if (!exact && platform::SpaceOf(from, source_space) == 0 && source_space.known &&
      source_space.used <= space.free) {
    figures.needed = source_space.used;
    return 0;
  }
  Sizes sizes(filter);
  sizes.Add(from);
  const auto room = [&](uint64_t size) { return (size + space.block - 1) / space.block * space.block; };
  figures.needed = 0;
  for (const SourceFile& file : sizes.files) figures.needed += room(file.size);
  if (figures.fits()) return 0;
  // Only a run that seems not to fit looks at what the destination holds already.
  std::unordered_map<uint64_t, int> there = AlreadyThere(destination);
  for (const SourceFile& file : sizes.files) {
    const auto found = there.find(file.key);
    if (found == there.end() || found->second == 0) continue;
    --found->second;
    figures.needed -= room(file.size);
  }
  return 0;
}
