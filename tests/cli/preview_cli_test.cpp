// SPDX-License-Identifier: GPL-3.0-or-later
// A dry run ends with its month folders, one line each, in columns a script can read:
// before the summary, or alone with --quiet, in the user's language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell_run.h"
#include "test_support.h"

namespace {

// The lines of `text` from the one that starts with `first`, `count` of them.
std::vector<std::string> LinesFrom(const std::string& text, const std::string& first,
                                   std::size_t count) {
  std::vector<std::string> lines;
  std::size_t at = ("\n" + text).find("\n" + first);
  while (at != std::string::npos && at < text.size() && lines.size() < count) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? end : end + 1;
  }
  return lines;
}

class PreviewCli : public ::testing::Test {
 protected:
  // January new, February partly sorted already, March with a conflict; 1000 bytes a
  // photo, so that the sizes are round.
  void SetUp() override {
    const std::string photo(1000, 'p');
    WriteFile(src + "/2026-01-05 a.jpg", photo + "a");
    WriteFile(src + "/2026-01-06 b.jpg", photo + "b");
    WriteFile(src + "/2026-02-03 c.jpg", photo + "c");
    WriteFile(src + "/2026-02-04 d.jpg", photo + "d");
    WriteFile(src + "/2026-03-04 e.jpg", photo + "e");
    WriteFile(dst + "/2026-02-01 tel= oppo/2026-02-03 c.jpg", photo + "c");
    WriteFile(dst + "/2026-03-01 tel= oppo/2026-03-04 e.jpg", "another photo");
  }

  TempDir tmp;
  const std::string src = tmp / "src";
  const std::string dst = tmp / "dst";
};

}  // namespace
