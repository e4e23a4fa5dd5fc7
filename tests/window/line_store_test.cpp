// SPDX-License-Identifier: GPL-3.0-or-later
// The progress list's store gives back every line byte for byte, whatever it shares.
#include "LineStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Back(const LineStore& store) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < store.Count(); ++i) lines.push_back(store.Line(i));
  return lines;
}

TEST(LineStore, GivesBackEveryKindOfLineAsAppended) {
  const std::vector<std::string> lines = {
      "",
      " enregistrement initialisation",
      "  copie 1  ==> /mnt/dest/2026-03-01 tel= oppo/IMG_1.jpg",
      "  copie 2  ==> /mnt/dest/2026-03-01 tel= oppo/IMG_2.jpg",  // the same folder
      "  copie 3  ==> C:\\Photos\\2026-03-01 tel= oppo\\IMG_3.jpg",
      "  échec 4  ==> /mnt/dest/2026-03-01 tel= oppo/a b.jpg  (No such file/folder)",
      "/",
      "//",
      "x/y",
      "  a short /f/ folder",
      std::string("  copie 5  ==> /mnt/dest/2026-03-01 tel= oppo/\xff\xfe.jpg"),
      std::string(3 << 20, 'z') + "/long/" + std::string(100, 'q'),  // longer than a block
      "  copie 6  ==> /mnt/dest/2026-03-01 tel= oppo/IMG_6.jpg",
      "SourceFile = /src/DCIM/IMG_6.jpg",  // the name of the line before, three times
      "  déjà là /mnt/x/IMG_6.jpg",
      "SourceFile = /src/DCIM/IMG_6.jpg",
      "SourceFile = /src/DCIM/",
  };
  LineStore store;
  for (const std::string& line : lines) store.Append(line);
  EXPECT_EQ(Back(store), lines);
  EXPECT_EQ(store.Lines(1, 3), lines[1] + "\n" + lines[2] + "\n" + lines[3]);
  EXPECT_EQ(store.Lines(4, 4), lines[4]);

  store.Clear();
  EXPECT_EQ(store.Count(), 0U);
  store.Append(lines[2]);
  EXPECT_EQ(Back(store), std::vector<std::string>{lines[2]});
}

// Past the tables' last places, new folders and heads are kept whole in their lines;
// the lines over many blocks each still come back.
TEST(LineStore, KeepsManyFoldersAndBlocksApart) {
  LineStore store;
  std::vector<std::string> lines;
  for (int i = 0; i < 75000; ++i) {
    const std::string name = "IMG_" + std::to_string(i) + ".jpg";
    lines.push_back("SourceFile = /src/" + std::to_string(i % 100) + "/" + name);
    lines.push_back("  copie " + std::to_string(i) + "  ==> /mnt/dest/" +
                    std::to_string(i % 70000) + " tel= oppo/" + name);
    store.Append(lines[lines.size() - 2]);
    store.Append(lines.back());
  }
  ASSERT_EQ(store.Count(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(store.Line(i), lines[i]) << i;
}

}  // namespace
