// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Catalogue.h"
#include "Language.h"
#include "Translate.h"

// Built from data/sample.po.
extern const unsigned char kSampleCatalogue[];
extern const std::size_t kSampleCatalogueSize;

namespace {

TEST(Language, TheFirstLanguageWithATranslationDecidesAndTheCLocaleStaysFrench) {
  struct Case {
    const char* languages;
    const char* locale;
    Language expected;
  };
  const Case cases[] = {
      {"", "", Language::French},
      {"", "C", Language::French},
      {"", "POSIX", Language::French},
      {"", "C.UTF-8", Language::French},
      // As gettext, the list is not read under the C locale.
      {"en", "C.UTF-8", Language::French},
      {"", "en_US.UTF-8", Language::English},
      {"", "en_GB.UTF-8@euro", Language::English},
      {"", "fr_FR.UTF-8", Language::French},
      {"", "de_DE.UTF-8", Language::French},
      {"de:en_GB:fr", "de_DE.UTF-8", Language::English},
      {"de:fr:en", "en_US.UTF-8", Language::French},
      {"fr_CA", "en_US.UTF-8", Language::French},
      {"de:it", "en_US.UTF-8", Language::English},
      {"::en:", "de_AT", Language::English},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageOfLocale(c.languages, c.locale), c.expected)
        << "LANGUAGE=" << c.languages << " locale=" << c.locale;
  }
  EXPECT_EQ(LanguageNamed("en"), Language::English);
  EXPECT_EQ(LanguageNamed("fr"), Language::French);
  EXPECT_EQ(LanguageNamed("EN"), std::nullopt);
  EXPECT_EQ(LanguageNamed(""), std::nullopt);
}

TEST(Catalogue, FindsEachTextAndItsFormsAndNothingElse) {
  const Catalogue sample(kSampleCatalogue, kSampleCatalogueSize);
  EXPECT_EQ(sample.Find("accès refusé"), "access denied");
  EXPECT_STREQ(sample.Find("zèbre").data(), "zebra");
  EXPECT_EQ(sample.Find("%1 fichiers dans %2 dossiers"), "%1 files in %2 folders");
  using std::string_view_literals::operator""sv;
  EXPECT_EQ(sample.Find("%1 échec"), "%1 failure\0%1 failures"sv);
  for (const char* absent : {"pas encore traduit", "accès", "accès refusé ", "", "zz"})
    EXPECT_EQ(sample.Find(absent), "") << absent;
}

TEST(Catalogue, BytesThatAreNotACatalogueTranslateNothing) {
  std::vector<unsigned char> bytes(kSampleCatalogue, kSampleCatalogue + kSampleCatalogueSize);
  const std::vector<std::vector<unsigned char>> spoilt = {
      {},
      std::vector<unsigned char>(bytes.begin(), bytes.begin() + 20),
      // Cut before its strings end.
      std::vector<unsigned char>(bytes.begin(), bytes.end() - 8),
      // A count of texts far beyond the bytes.
      [&] {
        auto copy = bytes;
        copy[11] = 0x7f;
        return copy;
      }(),
  };
  for (const auto& some : spoilt) {
    const Catalogue catalogue(some.data(), some.size());
    EXPECT_EQ(catalogue.Find("accès refusé"), "");
    EXPECT_EQ(catalogue.Find("zèbre"), "");
  }
}

TEST(Translate, PlaceholdersAreFilledInAnyOrderAndOtherPercentsStay) {
  EXPECT_EQ(Filled("%2 de %1", {"a", "b"}), "b de a");
  EXPECT_EQ(Filled("100 % de %1, %3", {"x"}), "100 % de x, %3");
  EXPECT_EQ(Filled("%1%1%", {"ab"}), "abab%");
  EXPECT_EQ(Trf("%1 fichiers dans %2 dossiers", 3, std::string("<d>")), "3 fichiers dans <d> dossiers");
}

TEST(Translate, FrenchIsTheDefaultAndEnglishFallsBackToFrenchForAnUnknownText) {
  ASSERT_EQ(CurrentLanguage(), Language::French);
  EXPECT_STREQ(Tr("un texte qui n'est dans aucun catalogue"), "un texte qui n'est dans aucun catalogue");
  EXPECT_STREQ(TrN("%1 chat", "%1 chats", 1), "%1 chat");
  EXPECT_STREQ(TrN("%1 chat", "%1 chats", 0), "%1 chats");
  SetLanguage(Language::English);
  EXPECT_STREQ(Tr("un texte qui n'est dans aucun catalogue"), "un texte qui n'est dans aucun catalogue");
  EXPECT_STREQ(TrN("%1 chat", "%1 chats", 2), "%1 chats");
  SetLanguage(Language::French);
}

}  // namespace
