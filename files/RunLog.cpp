// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunLog.h"

#include "TextFile.h"
#include "Util.h"

namespace {

// About ten thousand runs; beyond that the older entries stay in the file unseen.
constexpr std::size_t kShownLimit = 1u << 20;

}  // namespace

std::vector<std::string> SplitLogLines(std::string_view text) {
  const std::vector<std::string_view> lines = SplitLines(text);
  // Copies the views into strings of their own, since LoadLog passes a temporary text that is gone
  // after the call.
  return {lines.begin(), lines.end()};
}

std::string JoinLogLines(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  // The 2 is for CR LF: lines of 3 and 0 bytes need 7.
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
  // Belongs with `lines`: SaveLog needs the same number to keep the unloaded start of the file in
  // front of them.
  log.hidden_head = part.skipped;
  return log;
}

int SaveLog(const std::string& path, const std::vector<std::string>& lines, uint64_t hidden_head) {
  return ReplaceFile(path, JoinLogLines(lines), hidden_head);
}
