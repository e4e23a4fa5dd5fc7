// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own files: the settings file and the run log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The size of the regular file at `path`; EISDIR or EINVAL for anything else, so that
// reading never blocks on a FIFO nor takes a folder for text. Returns 0 or errno.
int RegularFileSize(const std::string& path, uint64_t& size);

// Up to `size` bytes of the regular file at `path` from `offset`; fewer only at its end.
// Returns 0 or the errno of the failure.
int ReadFileRange(const std::string& path, uint64_t offset, std::size_t size, std::string& out);

// Whether the existing file at `path` (links followed) was made read-only for the
// caller: no write permission for it, or, for root, no write bit at all.
bool WriteLocked(const std::string& path);

// Replaces the file at `path` with the first `keep_head` bytes of its present contents
// followed by `content`, through a temporary file in the same folder that is renamed
// over it: the file is either the old one or the new one, never half of one. When `path`
// is a symbolic link, the file it leads to is replaced and the link kept. The folder
// is created when missing; the new file keeps the old one's permission bits. Returns 0
// or the errno of the failure.
int ReplaceFileContents(const std::string& path, uint64_t keep_head, std::string_view content);

// Appends `lines` (whole lines, each with its own end) to the file at `path`, creating
// it when missing; when the file's last line has no end, a CR LF goes first. One write
// under an exclusive lock, so that two programs appending at once never mix or cut their
// lines, then a flush to the device. Returns 0 or the errno of the failure.
int AppendLines(const std::string& path, std::string_view lines);

}  // namespace platform
