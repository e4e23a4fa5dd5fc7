// SPDX-License-Identifier: GPL-3.0-or-later
#include "Filter.h"
#include "RunTexts.h"

#include <gtest/gtest.h>

namespace {

// Checks how filter text becomes a list of extensions, how a file's extension is compared with
// that list, and how the extensions left out of it are gathered. Two of the AcceptExtension tests
// pass a Recorder, which keeps each extension reported along with its insertion index, so the
// notifications can be checked against the filter's own list. The last test chains the steps:
// typed text goes through FilterFromTyped, its result through ParseFilter, and WouldAccept then
// judges sample names.
struct Recorder : ExtensionListener {
  std::vector<std::pair<std::string, std::size_t>> added;
  void ExtensionAdded(const std::string& extension, std::size_t index) override {
    added.emplace_back(extension, index);
  }
};

}  // namespace

TEST(ParseFilter, SplitsOnCommasAndTrimsPieces) {
  FilterState filter;
  ParseFilter("JPG,Jpeg , mp4,,", filter);
  EXPECT_FALSE(filter.AcceptAll);
  // Entries keep the case they were typed in, and the two empty pieces after the last commas are
  // dropped.
  EXPECT_EQ(filter.Entries, (std::vector<std::string>{"JPG", "Jpeg", "mp4"}));
  EXPECT_STREQ(FilterWord(filter), "rejetées");
}

TEST(ParseFilter, BlankOrStarDotStarTakesEveryFile) {
  for (const char* text : {"", "   ", "*.*", "  *.* \t"}) {
    FilterState filter;
    // Set to false first, so that a true afterwards can only come from ParseFilter.
    filter.AcceptAll = false;
    ParseFilter(text, filter);
    EXPECT_TRUE(filter.AcceptAll) << '"' << text << '"';
    EXPECT_STREQ(FilterWord(filter), "retenues");
  }
  FilterState filter;
  ParseFilter("*.*", filter);
  EXPECT_EQ(filter.Entries, (std::vector<std::string>{"*.*"}));  // kept, never consulted
}

// No dot and a final dot both give an empty extension. The cut at ten counts characters, not
// bytes: twelve É come back as ten, which is twenty bytes in UTF-8.
TEST(ExtensionOf, TakesTheTextAfterTheLastDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.JPG", "jpg"},          {"archive.tar.gz", "gz"}, {"README", ""},
      {".hidden", "hidden"},     {"a.", ""},               {"x.ABCDEFGHIJKL", "abcdefghij"},
      {"x.ÉÉÉÉÉÉÉÉÉÉÉÉ", "ÉÉÉÉÉÉÉÉÉÉ"},  // ten characters, accents not lowered
  };
  for (const auto& [name, extension] : cases) EXPECT_EQ(ExtensionOf(name), extension) << name;
}

TEST(AcceptExtension, TakesListedExtensionsAndListsTheOthersOnce) {
  FilterState filter;
  Recorder recorder;
  ParseFilter("JPG,Jpeg , mp4,,", filter);
  EXPECT_TRUE(AcceptExtension("a.jpg", filter, &recorder));
  EXPECT_TRUE(AcceptExtension("b.JPEG", filter, &recorder));
  EXPECT_FALSE(AcceptExtension("c.mov", filter, &recorder));
  EXPECT_FALSE(AcceptExtension("d.MOV", filter, &recorder));
  EXPECT_FALSE(AcceptExtension("README", filter, &recorder));
  EXPECT_FALSE(AcceptExtension("LICENSE", filter, &recorder));
  // Four refusals leave two entries: mov and MOV are one extension, and README and LICENSE share
  // the empty one. The accepted jpg and jpeg are not listed.
  EXPECT_EQ(filter.Extensions(), (std::vector<std::string>{"", "mov"}));
  EXPECT_EQ(recorder.added.size(), 2u);
}

TEST(AcceptExtension, DottedEntryNeverMatches) {
  FilterState filter;
  ParseFilter(".jpg", filter);
  EXPECT_FALSE(AcceptExtension("a.jpg", filter, nullptr));
}

TEST(AcceptExtension, WithoutFilterListsEveryExtensionSortedWithoutCase) {
  FilterState filter;
  Recorder recorder;
  ParseFilter("", filter);
  for (const char* name : {"a.mp4", "b.JPG", "c.cr2", "d.jpg", "e.Ñef", "f.ñef", "g.avi"})
    EXPECT_TRUE(AcceptExtension(name, filter, &recorder));
  // Seven names give five entries: JPG and jpg merge, and so do Ñef and ñef, which keeps the
  // spelling met first.
  EXPECT_EQ(filter.Extensions(), (std::vector<std::string>{"avi", "cr2", "jpg", "mp4", "Ñef"}));
  // Each insertion index places the item where the sorted list has it.
  std::vector<std::string> mirror;
  // Each index refers to the list as it stood at that moment, so the replay must follow the order
  // of arrival: mp4, jpg and cr2 each go in at 0, Ñef at 3, then avi at 0.
  for (const auto& [extension, index] : recorder.added)
    mirror.insert(mirror.begin() + static_cast<std::ptrdiff_t>(index), extension);
  EXPECT_EQ(mirror, filter.Extensions());
  filter.ClearExtensions();
  EXPECT_TRUE(filter.Extensions().empty());
}

// The forms people type on a command line, each taken as the extensions it means, in
// the form the filter field holds, or refused with the entry that cannot be one.
TEST(FilterFromTyped, TypedFormsBecomeExtensionsOrAreRefused) {
  struct Case {
    const char* typed;
    bool taken;
    const char* result;  // the filter text, or the entry refused
  };
  const Case cases[] = {
      {"jpg, mp4", true, "jpg, mp4"},
      {"*.jpg", true, "jpg"},
      {".jpg", true, "jpg"},
      {"jpg;mp4", true, "jpg, mp4"},
      {"jpg mp4", true, "jpg, mp4"},
      {" *.JPG ; .mp4,heic ", true, "JPG, mp4, heic"},
      {"", true, "*.*"},
      {"  ", true, "*.*"},
      {"*.*", true, "*.*"},
      {"*", true, "*.*"},
      {"j*g", false, "j*g"},
      {"*.*, jpg", false, "*.*"},
      {"tar.gz", false, "tar.gz"},
      {"*.", false, "*."},
      {"jpg, photos/", false, "photos/"},
      {"jpegjpegjpeg", false, "jpegjpegjpeg"},
      {",;", false, ",;"},
  };
  for (const Case& c : cases) {
    std::string text = "unchanged", refused;
    const bool taken = FilterFromTyped(c.typed, text, refused);
    EXPECT_EQ(taken, c.taken) << c.typed;
    EXPECT_EQ(taken ? text : refused, c.result) << c.typed;
    if (!taken) continue;
    // What the field holds takes the same files as what was meant.
    FilterState filter;
    ParseFilter(text, filter);
    // The catch-all text is left out because it would accept x.txt too. For the others the sample
    // name uses the first entry: "JPG, mp4, heic" gives x.JPG.
    if (text != std::string(kEveryFile)) {
      EXPECT_TRUE(WouldAccept("x." + std::string(text.substr(0, text.find(','))), filter)) << c.typed;
      EXPECT_FALSE(WouldAccept("x.txt", filter)) << c.typed;
    }
  }
}
