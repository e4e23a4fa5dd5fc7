// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the program's small text files (settings, run log) without Qt,
// so that a command-line program and fuzz targets can share them with the window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Utf8.h"  // IsValidUtf8

// Windows-1252 text turned into UTF-8. The five bytes that code page leaves undefined
// become the control characters of the same number, as Windows itself maps them.
std::string Windows1252ToUtf8(std::string_view bytes);

// One line of a file as UTF-8: kept as it is when it is valid UTF-8 (or only its last
// character is cut short), taken as Windows-1252, the code page of files written on
// Windows, otherwise.
std::string DecodeLine(std::string_view line);

// File contents as UTF-8, each line decoded apart (see DecodeLine), line ends kept; a
// leading UTF-8 byte order mark is dropped.
std::string DecodeText(std::string_view bytes);

struct FilePart {
  int error = 0;           // errno of the failure; ENOENT when the file is missing
  std::string bytes;       // what was read
  uint64_t skipped = 0;    // bytes of the file left unread before `bytes`
  bool truncated = false;  // bytes of the file left unread after `bytes`
};

// At most `limit` bytes from the start of the file at `path`.
FilePart ReadHead(const std::string& path, std::size_t limit);

// At most `limit` bytes from the end of the file at `path`, starting after a line end
// when the file is longer, so that no line is cut in two.
FilePart ReadTail(const std::string& path, std::size_t limit);

// Replaces the file at `path` with the first `keep_head` bytes of its present contents
// followed by `content`. Written to a temporary name in the same folder and renamed, so
// the file is either the old one or the new one, never half of one; the folder is
// created when missing. Returns 0 or the errno of the failure.
int ReplaceFile(const std::string& path, std::string_view content, uint64_t keep_head = 0);
