#include "Census.h"

#include <vector>

#include "Platform.h"
#include "Util.h"

namespace {

struct FolderId {
  uint64_t device;
  uint64_t inode;
};

void CountListing(const std::string& folder, int32_t& files, int32_t& folders,
                  std::vector<FolderId>& walking) {
  const platform::Listing listing = platform::ListFolder(folder);
  if (listing.error != 0) return;
  // A folder already on the way down is reached again through a link: it was counted
  // as one folder by the caller and is not entered a second time.
  for (const FolderId& id : walking) {
    if (id.device == listing.device && id.inode == listing.inode) return;
  }
  walking.push_back({listing.device, listing.inode});
  const std::string prefix = WithBackslash(folder);
  for (const platform::Entry& entry : listing.entries) {
    platform::Kind kind = entry.kind;
    std::string path = prefix + entry.name;
    if (kind == platform::Kind::Link || kind == platform::Kind::Unknown) {
      platform::FileInfo info;
      kind = platform::StatFollow(path, info) == 0 ? info.kind : platform::Kind::File;
    }
    if (kind == platform::Kind::Folder) {
      ++folders;
      CountListing(path, files, folders, walking);
    } else {
      ++files;
    }
  }
  walking.pop_back();
}

}  // namespace

void CountTree(const std::string& folder, int32_t& files, int32_t& folders) {
  if (!platform::IsFolder(folder)) return;
  std::vector<FolderId> walking;
  CountListing(folder, files, folders, walking);
}
