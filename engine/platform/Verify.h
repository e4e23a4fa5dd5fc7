// SPDX-License-Identifier: GPL-3.0-or-later
// What a verified run needs of the system: a hash of a file's bytes, a copy read back
// from the device rather than from memory, two files compared to the last byte, and the
// room left on a disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Folders.h"

namespace platform {

// XXH3 with 64 bits, the hash `xxhsum -H3` prints: fed piece by piece, read at the end.
class Hash64 {
 public:
  Hash64();
  ~Hash64();
  Hash64(const Hash64&) = delete;
  Hash64& operator=(const Hash64&) = delete;
  void Add(const void* data, std::size_t size);
  uint64_t Value() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The 16 lower-case hexadecimal digits under which xxhsum writes a 64-bit hash.
std::string HashText(uint64_t hash);

// Whether the files `a` of `a_folder` and `b` of `b_folder` hold the same bytes, read to
// the end; when they do, `hash` is the hash of those bytes. Returns 0 or the errno of
// the failure.
int SameBytesHashed(const Folder& a_folder, const std::string& a, const Folder& b_folder,
                    const std::string& b, bool& same, uint64_t& hash);

// What the file system holding a folder has: bytes free for this user, bytes in use,
// and the unit in which it gives room to a file (and to a folder).
struct VolumeSpace {
  uint64_t free = 0;
  uint64_t used = 0;
  uint64_t block = 4096;
  // False when it gives no size at all (a total of 0, as a FUSE FAT driver reports):
  // `free` and `used` then say nothing.
  bool known = true;
};
// Returns 0 or errno.
int SpaceOf(const Folder& folder, VolumeSpace& space);

}  // namespace platform
