// SPDX-License-Identifier: GPL-3.0-or-later
// What the file system that holds a folder does: flush, letter case, times.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Folders.h"

namespace platform {

// Flushes the file system that holds `folder` to its device. Returns 0 or errno.
int FlushFileSystem(const Folder& folder);

// Whether the file system holding `path` (or its nearest existing parent) takes names
// that differ only in letter case for the same name. Creates nothing.
bool NamesIgnoreCase(const std::string& path);

// The spelling under which a file system that takes names differing only in letter case
// for one files `name`: each letter upper-cased by Unicode's simple mapping, as exFAT's
// up-case table and NTFS's $UpCase hold it, so that Фото and фото, Ωmega and ωmega meet.
// Bytes that are not UTF-8 stay as they are.
std::string CaseBlindKey(std::string_view name);

// Gives the last-write time `given_ns` (nanoseconds since 1970) to a temporary file of
// our own in `folder`, and reads back in `stored_ns` what the file system kept of it;
// the file is then removed. Returns 0 or the errno of the failure.
int StoreTime(const Folder& folder, int64_t given_ns, int64_t& stored_ns);

}  // namespace platform
