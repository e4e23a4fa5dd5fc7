// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniFile.h"

#include <cerrno>

#include "Platform.h"
#include "TextFile.h"
#include "Utf8.h"
#include "Util.h"

namespace {

// A settings file is a few hundred bytes; anything far bigger is not one of ours, and
// only its start is looked at.
constexpr std::size_t kReadLimit = 4u << 20;

// The name inside "[name]", trimmed; nullopt when the line is not a section line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = TrimBlanks(line);
  if (!line.starts_with('[')) return std::nullopt;
  line.remove_prefix(1);
  const std::size_t close = line.find(']');
  if (close != std::string_view::npos) line = line.substr(0, close);
  return TrimBlanks(line);
}

// Splits "key = value"; nullopt when the line holds no "=".
std::optional<std::pair<std::string_view, std::string_view>> KeyValue(std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return std::pair{TrimBlanks(line.substr(0, eq)), line.substr(eq + 1)};
}

}  // namespace

IniFile::IniFile(std::string_view bytes) {
  for (const std::string_view line : SplitLines(bytes)) AddReadLine(line);
  if (const std::string_view end = FirstLineEnd(bytes); !end.empty()) line_end_ = end;
}

void IniFile::AddReadLine(std::string_view raw) {
  std::string_view text = raw;
  if (lines_.empty() && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  lines_.push_back({std::string(raw), DecodeLine(text)});
}

bool IniFile::IsSectionLine(std::size_t line) const {
  return SectionName(lines_[line].text).has_value();
}

std::size_t IniFile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionName(lines_[i].text);
    if (name && EqualsNoCase(*name, section)) return i;
  }
  return std::string::npos;
}

std::size_t IniFile::FindKey(std::size_t section, std::string_view key) const {
  for (std::size_t i = section + 1; i < lines_.size() && !IsSectionLine(i); ++i) {
    const auto pair = KeyValue(lines_[i].text);
    if (pair && EqualsNoCase(pair->first, key)) return i;
  }
  return std::string::npos;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  const std::size_t s = FindSection(section);
  if (s == std::string::npos) return std::nullopt;
  const std::size_t k = FindKey(s, key);
  if (k == std::string::npos) return std::nullopt;
  std::string_view value = TrimBlanks(KeyValue(lines_[k].text)->second);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value.substr(0, CharPrefixBytes(value, kMaxValueChars)));
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string text(key);
  text += '=';
  for (const char c : value) text += (c == '\r' || c == '\n') ? ' ' : c;
  Line line{text, text};

  std::size_t s = FindSection(section);
  if (s == std::string::npos) {
    if (!lines_.empty() && !TrimBlanks(lines_.back().text).empty()) lines_.push_back({});
    const std::string header = "[" + std::string(section) + "]";
    lines_.push_back({header, header});
    lines_.push_back(std::move(line));
    return;
  }
  if (const std::size_t k = FindKey(s, key); k != std::string::npos) {
    lines_[k] = std::move(line);
    return;
  }
  // After the section's last non-blank line, so that a blank line before the next
  // section stays where it was.
  std::size_t at = s + 1;
  for (std::size_t i = s + 1; i < lines_.size() && !IsSectionLine(i); ++i) {
    if (!TrimBlanks(lines_[i].text).empty()) at = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

std::string IniFile::Text() const {
  std::string text;
  for (const Line& line : lines_) {
    text += line.raw;
    text += line_end_;
  }
  return text;
}

IniFile LoadIniFile(const std::string& path, int& error) {
  FilePart part = ReadHead(path, kReadLimit);
  error = part.error;
  if (error != 0) return IniFile();
  if (part.truncated) {
    // Never look at half a line.
    const std::size_t end = part.bytes.find_last_of("\r\n");
    part.bytes.resize(end == std::string::npos ? 0 : end + 1);
    error = EFBIG;
  }
  return IniFile(part.bytes);
}

int UpdateIniFile(const std::string& path, std::string_view section,
                  const std::vector<std::pair<std::string_view, std::string>>& values) {
  // Someone who took the write permission away wants the file as it is.
  if (platform::WriteLocked(path)) return 0;
  // Read again at the last moment: other sections and keys, even ones written by
  // someone else meanwhile, stay as they are. A file that was not read whole, or not at
  // all, must not be replaced by what little was read of it.
  int error = 0;
  IniFile ini = LoadIniFile(path, error);
  if (error != 0 && error != ENOENT) return error;
  for (const auto& [key, value] : values) ini.Set(section, key, value);
  return ReplaceFile(path, ini.Text());
}
