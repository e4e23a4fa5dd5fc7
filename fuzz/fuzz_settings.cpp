// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "IniFile.h"
#include "TextFile.h"

// Parses arbitrary bytes as settings text, writes two keys, then parses the resulting text again
// and aborts unless both values come back and an unrelated key still reads as it did before the
// writes. Keys are read back in another letter case than written.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text = DecodeText(std::string_view(reinterpret_cast<const char*>(data), size));
  IniFile ini(text);
  const auto other = ini.Get("other", "key");
  ini.Get("GENERAL", "Edit1.text");
  // Writing our keys keeps every other key, and reads back what was written.
  ini.Set("GENERAL", "Edit1.text", "/home/x/Photos");
  // The value itself holds an equals sign and a space, and both must survive the second parse.
  ini.Set("general", "EDIT3.TEXT", "tel= oppo");
  const IniFile again(ini.Text());
  if (again.Get("GENERAL", "edit1.text") != std::optional<std::string>("/home/x/Photos")) std::abort();
  if (again.Get("GENERAL", "Edit3.text") != std::optional<std::string>("tel= oppo")) std::abort();
  if (again.Get("other", "key") != other) std::abort();
  return 0;
}
