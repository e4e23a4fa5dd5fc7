// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "RunLog.h"
#include "TextFile.h"

// Decodes arbitrary bytes as a log and aborts unless the text is valid UTF-8, its lines hold no
// line-end characters, and joining then splitting them gives the same lines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text = DecodeText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!IsValidUtf8(text)) std::abort();
  const auto lines = SplitLogLines(text);
  for (const std::string& line : lines) {
    if (line.find_first_of("\r\n") != std::string::npos) std::abort();
  }
  // What the program writes, it reads back unchanged.
  if (SplitLogLines(JoinLogLines(lines)) != lines) std::abort();
  return 0;
}
