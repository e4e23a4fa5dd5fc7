// SPDX-License-Identifier: GPL-3.0-or-later
// Where disks are mounted: which disk a folder is on, and whether the disk that the
// system means to mount under it is there.
#pragma once

#include <string>

namespace platform {

// The mount point that `path` is, or lies under, which the system lists among the file
// systems it mounts (fstab, systemd's mount units) and which has nothing mounted on it
// now: its disk is unplugged, and its empty folder belongs to the disk above. Empty when
// there is none, and on systems that mount no such list.
std::string UnmountedMountPoint(const std::string& path);
// (A thread's environment may list them elsewhere: platform::MountTables, Faults.h.)

// Which file system holds `path` (or its nearest existing parent): its volume's UUID
// or serial number where the system knows one, so that the same disk plugged in again
// gives the same text and another disk at the same place another one. No blanks; empty
// when the path cannot be looked at.
std::string FileSystemIdentity(const std::string& path);

}  // namespace platform
