// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunLog.h"

#include "TextFile.h"
#include "Util.h"

namespace {

// About ten thousand runs; beyond that the older entries stay in the file unseen.
constexpr std::size_t kShownLimit = 1u << 20;

std::string Blanks(std::size_t n) {
  return std::string(n, ' ');
}

}  // namespace

std::string LogStartLine(std::string_view date_time, std::string_view filter) {
  return std::string(date_time) + Blanks(17) + std::string(filter);
}

std::string LogSourceLine(std::string_view source, std::string_view census) {
  return Blanks(15) + "de <" + std::string(source) + ">  " + std::string(census);
}

std::string LogDestinationLine(std::string_view destination, std::string_view census) {
  return Blanks(15) + "vers <" + std::string(destination) + ">  " + std::string(census);
}

std::string LogResultLine(std::string_view census, int32_t copied) {
  return Blanks(39) + "---> " + std::string(census) + "   = " + std::to_string(copied) +
         " fichiers copiés";
}

std::string LogFailureLine(int32_t failed) {
  return Blanks(39) + "---> " + std::to_string(failed) + " fichiers en échec";
}

std::string LogConflictLine(int32_t conflicts) {
  return Blanks(39) + "---> " + std::to_string(conflicts) + " fichiers en conflit";
}

std::vector<std::string> SplitLogLines(std::string_view text) {
  const std::vector<std::string_view> lines = SplitLines(text);
  return {lines.begin(), lines.end()};
}

std::string JoinLogLines(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

LoadedLog LoadLog(const std::string& path) {
  LoadedLog log;
  FilePart part = ReadTail(path, kShownLimit);
  log.error = part.error;
  if (log.error != 0) return log;
  log.lines = SplitLogLines(DecodeText(part.bytes));
  log.hidden_head = part.skipped;
  return log;
}

int SaveLog(const std::string& path, const std::vector<std::string>& lines, uint64_t hidden_head) {
  return ReplaceFile(path, JoinLogLines(lines), hidden_head);
}
