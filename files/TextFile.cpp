// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextFile.h"

#include "Platform.h"

#include "Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

// Code points of the bytes 0x80 to 0x9F in Windows-1252; the rest equals Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && c < 0xA0) {
      AppendUtf8(out, kHighControls[c - 0x80]);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

std::string DecodeLine(std::string_view line) {
  if (IsValidUtf8(line)) return std::string(line);
  // A UTF-8 line whose last character was cut in half (a write stopped by a full disk or
  // a kill): what comes before it is still UTF-8.
  std::size_t lead = line.size();
  while (lead > 0 && line.size() - lead < 2 &&
         (static_cast<unsigned char>(line[lead - 1]) & 0xC0) == 0x80)
    --lead;
  if (lead > 0) {
    --lead;
    const auto c = static_cast<unsigned char>(line[lead]);
    const std::size_t needed = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (c >= 0xC2 && c <= 0xF4 && line.size() - lead < needed &&
        IsValidUtf8(line.substr(0, lead))) {
      return std::string(line.substr(0, lead)) + Windows1252ToUtf8(line.substr(lead));
    }
  }
  return Windows1252ToUtf8(line);
}

std::string DecodeText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (IsValidUtf8(bytes)) return std::string(bytes);
  // Lines are decoded one by one: a log or settings file from the Windows program often
  // goes on with lines that this one wrote in UTF-8. Line ends are the same bytes in both.
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 4);
  while (!bytes.empty()) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
    text += DecodeLine(bytes.substr(0, end));
    const std::size_t next = bytes.find_first_not_of("\r\n", end);
    text.append(bytes.substr(end, std::min(next, bytes.size()) - end));
    bytes.remove_prefix(std::min(next, bytes.size()));
  }
  return text;
}

FilePart ReadHead(const std::string& path, std::size_t limit) {
  FilePart part;
  uint64_t size = 0;
  if ((part.error = platform::RegularFileSize(path, size)) != 0) return part;
  const auto want = static_cast<std::size_t>(std::min<uint64_t>(size, limit));
  if ((part.error = platform::ReadFileRange(path, 0, want, part.bytes)) != 0) return part;
  part.truncated = size > part.bytes.size();
  return part;
}

FilePart ReadTail(const std::string& path, std::size_t limit) {
  FilePart part;
  uint64_t size = 0;
  if ((part.error = platform::RegularFileSize(path, size)) != 0) return part;
  if (size <= limit) {
    part.error = platform::ReadFileRange(path, 0, static_cast<std::size_t>(size), part.bytes);
    return part;
  }
  const uint64_t start = size - limit;
  if ((part.error = platform::ReadFileRange(path, start, limit, part.bytes)) != 0) return part;
  // Start after the first line end so that the first line shown is a whole one; a
  // block without any line end is one cut line, and shown from where it was cut.
  std::size_t cut = part.bytes.find_first_of("\r\n");
  if (cut != std::string::npos) {
    ++cut;
    if (part.bytes[cut - 1] == '\r' && cut < part.bytes.size() && part.bytes[cut] == '\n') ++cut;
    part.bytes.erase(0, cut);
  } else {
    cut = 0;
  }
  part.skipped = start + cut;
  return part;
}

int ReplaceFile(const std::string& path, std::string_view content, uint64_t keep_head) {
  return platform::ReplaceFileContents(path, keep_head, content);
}
