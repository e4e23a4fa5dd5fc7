// The settings file: an INI text of "[SECTION]" lines and "key=value" lines, read and
// written the way the Windows profile functions do, so that files move between the two.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniFile {
 public:
  // Values longer than this many characters are read back cut.
  static constexpr std::size_t kMaxValueChars = 2047;

  IniFile() = default;
  // `text` is UTF-8 (see DecodeText); lines end with LF, CR LF or a lone CR.
  explicit IniFile(std::string_view text);

  // The value of `key` in `section`, both matched without regard to case: trimmed, one
  // pair of enclosing quotes removed, cut to kMaxValueChars. Empty when absent.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;

  // Sets `key` in `section`, replacing the key's first line or adding one at the end of
  // the section, and adding the section at the end when it is missing. Every other line
  // is kept as it was. Line breaks in `value` become blanks: a value is one line.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // The whole file, each line ended the way the file read ended its first line (CR LF
  // for a new file).
  std::string Text() const;

 private:
  // Index of the line "[section]", or npos.
  std::size_t FindSection(std::string_view section) const;
  // Index of the line holding `key` in the section that starts at line `section`.
  std::size_t FindKey(std::size_t section, std::string_view key) const;
  bool IsSectionLine(std::size_t line) const;

  std::vector<std::string> lines_;
  std::string line_end_ = "\r\n";
};

// Reads the settings file at `path` (at most a few MiB of it; a missing or unreadable
// file gives an empty IniFile). `error` receives 0 or the errno of the failure.
IniFile LoadIniFile(const std::string& path, int& error);

// Writes `ini` to `path` through a temporary file. Returns 0 or the errno of the failure.
int SaveIniFile(const std::string& path, const IniFile& ini);
