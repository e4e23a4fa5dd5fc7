// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpaceNeeded.h"

#include <cerrno>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Census.h"
#include "DateRule.h"
#include "MonthFolders.h"
#include "Paths.h"
#include "Platform.h"
#include "Util.h"

namespace {

struct SourceFile {
  uint64_t key;  // the name's hash with the size
  uint64_t size;
  int month;           // year * 12 + month - 1, from the name or the file time; -1 if none
  std::size_t length;  // of the name, in bytes
};

// The month a run without capture dates gives a file.
int MonthOf(const std::string& name, const platform::FileInfo& info) {
  uint16_t y = 0, m = 0, d = 0;
  if (DateFromName(name, y, m, d)) return y * 12 + m - 1;
  int year = 0, month = 0;
  return platform::LocalYearMonth(info.mtime, year, month) ? year * 12 + month - 1 : -1;
}

uint64_t RoundUp(uint64_t bytes, uint64_t block) { return (bytes + block - 1) / block * block; }

uint64_t KeyOf(const std::string& name, uint64_t size) {
  return std::hash<std::string>()(name) ^ (size * 0x9E3779B97F4A7C15u);
}

class Sizes {
 public:
  explicit Sizes(const FilterState& filter) : filter_(filter) {}

  // A folder not walked (the destination, when it lies inside the source).
  void Skip(const platform::FolderId& id) { seen_.insert(id); }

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
        files.push_back(
            {KeyOf(entry.name, info.size), info.size, MonthOf(entry.name, info), entry.name.size()});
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

// The nearest folder of `path` that exists, open, and how many folders below it the run
// would make to reach `path`.
int OpenNearest(std::string path, platform::Folder& folder, uint64_t& missing) {
  for (missing = 0;; ++missing) {
    const int error = platform::OpenFolder(path, folder);
    const std::string parent = ParentOf(path);
    if (error != ENOENT || parent.empty() || parent == path) return error;
    path = parent;
  }
}

// The room of the month folders the run would make in `into` (every one when the
// destination is yet to be made): a block at least, and more for many files, whose
// entries take 32 bytes and 32 more for every 13 bytes of the name (FAT's long names;
// exFAT's take less), after 64 for "." and "..".
uint64_t NewMonthsRoom(const std::vector<SourceFile>& files, const platform::Folder* into,
                       const std::string& suffix, uint64_t block) {
  std::map<int, uint64_t> entries;
  for (const SourceFile& file : files) {
    if (file.month >= 0) entries[file.month] += 32 * (2 + (file.length + 12) / 13);
  }
  uint64_t room = 0;
  for (const auto& [month, bytes] : entries) {
    platform::Presence presence = platform::Presence::Absent;
    if (into != nullptr &&
        platform::Probe(*into, MonthName(month / 12, month % 12 + 1, suffix), presence) == 0 &&
        presence != platform::Presence::Absent)
      continue;
    room += RoundUp(64 + bytes, block);
  }
  return room;
}

}  // namespace

int EstimateSpace(const std::string& source, const std::string& destination,
                  const std::string& suffix, const FilterState& filter, bool exact,
                  SpaceFigures& figures) {
  platform::Folder into;
  uint64_t missing = 0;
  platform::VolumeSpace space;
  if (const int error = OpenNearest(destination, into, missing)) return error;
  if (const int error = platform::SpaceOf(into, space)) return error;
  figures.free = space.free;
  figures.known = space.known;
  if (!space.known) return 0;
  platform::Folder from;
  if (platform::OpenFolder(source, from) != 0) return 0;  // the run says why
  // A card that would fit whole needs no walk; the run of every day asks no more. At most
  // one file per block in use there, each may take a block more here, and a month folder.
  platform::VolumeSpace whole;
  if (!exact && platform::SpaceOf(from, whole) == 0 && whole.known &&
      whole.used + (whole.used / whole.block + 1) * 2 * space.block <= space.free) {
    figures.needed = whole.used;
    return 0;
  }
  Sizes sizes(filter);
  if (const std::optional<platform::FolderId> id = FolderIdOf(destination)) sizes.Skip(*id);
  sizes.Add(from);
  figures.needed = missing * space.block +
                   NewMonthsRoom(sizes.files, missing == 0 ? &into : nullptr, suffix, space.block);
  for (const SourceFile& file : sizes.files) figures.needed += RoundUp(file.size, space.block);
  if (figures.fits()) return 0;
  // Only a run that seems not to fit looks at what the destination holds already.
  std::unordered_map<uint64_t, int> there = AlreadyThere(destination);
  for (const SourceFile& file : sizes.files) {
    const auto found = there.find(file.key);
    if (found == there.end() || found->second == 0) continue;
    --found->second;
    figures.needed -= RoundUp(file.size, space.block);
  }
  return 0;
}
