// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: an INI text of "[SECTION]" lines and "key=value" lines, read and
// written the way the Windows profile functions do, so that files move between the two.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IniFile {
 public:
  // Values longer than this many characters are read back cut.
  static constexpr std::size_t kMaxValueChars = 2047;

  IniFile() = default;
  // `bytes` as read from the file; lines end with LF, CR LF or a lone CR. Each line is
  // decoded apart (see DecodeLine) and kept as read for writing back.
  explicit IniFile(std::string_view bytes);

  // The value of `key` in `section`, both matched without regard to case: trimmed, one
  // pair of enclosing quotes removed, cut to kMaxValueChars. Empty when absent.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;

  // Sets `key` in `section`, replacing the key's first line or adding one at the end of
  // the section, and adding the section at the end when it is missing. Every other line
  // is kept as it was. Line breaks in `value` become blanks: a value is one line.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // The whole file: the lines Set did not touch as they were read, the others in UTF-8,
  // each ended the way the file read ended its first line (CR LF for a new file).
  std::string Text() const;

 private:
  struct Line {
    std::string raw;   // as read, or as set
    std::string text;  // UTF-8
  };
  void AddReadLine(std::string_view raw);

  // Index of the line "[section]", or npos.
  std::size_t FindSection(std::string_view section) const;
  // Index of the line holding `key` in the section that starts at line `section`.
  std::size_t FindKey(std::size_t section, std::string_view key) const;
  bool IsSectionLine(std::size_t line) const;

  std::vector<Line> lines_;
  std::string line_end_ = "\r\n";
};

// Reads the settings file at `path`: a missing or unreadable file gives an empty IniFile.
// `error` receives 0 or the errno of the failure; EFBIG when the file is longer than a
// few MiB, of which only the whole lines of the start were read.
IniFile LoadIniFile(const std::string& path, int& error);

// Sets `values` (key, value) in `section` of the settings file at `path` and writes it
// through a temporary file, following symbolic links, every other line kept as it was
// read. A file made read-only is left as it is and counts as written; a file that
// cannot be read whole is not written (EFBIG). Returns 0 or the errno of the failure.
int UpdateIniFile(const std::string& path, std::string_view section,
                  const std::vector<std::pair<std::string_view, std::string>>& values);
