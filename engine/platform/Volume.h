// SPDX-License-Identifier: GPL-3.0-or-later
// What the file system that holds a folder does: flush, letter case, times.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Folders.h"

namespace platform {

// Flushes the file system that holds `folder` to its device. Returns 0 or errno.
int FlushFileSystem(const Folder& folder);

// Whether the file system holding `path` (or its nearest existing parent) takes names
// that differ only in letter case for the same name. Creates nothing.
bool NamesIgnoreCase(const std::string& path);

// Gives the last-write time `given_ns` (nanoseconds since 1970) to a temporary file of
// our own in `folder`, and reads back in `stored_ns` what the file system kept of it;
// the file is then removed. Returns 0 or the errno of the failure.
int StoreTime(const Folder& folder, int64_t given_ns, int64_t& stored_ns);

}  // namespace platform
