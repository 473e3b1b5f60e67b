// Letter case and the order of names.
#include <gtest/gtest.h>
#include <unicode/ucol.h>

#include <random>
#include <string>
#include <vector>

#include "common/Collation.h"

namespace kw::common {
namespace {

TEST(CollationTest, SurnamesInCapitalsByUnicodeRules) {
  struct Case {
    const char* text;
    const char* upper;
  } cases[] = {
      {"Bédard", "BÉDARD"},
      {"Kozłowski", "KOZŁOWSKI"},
      {"straße", "STRASSE"},
      {"Ångström", "ÅNGSTRÖM"},
      {"øster", "ØSTER"},
      {"Παπαδόπουλος", "ΠΑΠΑΔΌΠΟΥΛΟΣ"},
      {"Алексеев", "АЛЕКСЕЕВ"},
      {"van der Berg", "VAN DER BERG"},
      {"o'brien-smith 3", "O'BRIEN-SMITH 3"},  // ASCII: letters only
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UpperCase(c.text), c.upper) << c.text;
}

// The names in the order of the tree's keys; names in one group are equal keys.
TEST(CollationTest, NamesSortByLettersFirstThenAccentsAndNeverByCase) {
  const std::vector<std::vector<std::string>> groups = {
      {""},
      {"1900"},
      {"Adams"},
      {"ALVAREZ", "alvarez", "Alvarez   "},  // case and trailing spaces do not count
      {"ÁLVAREZ", "Álvarez", "álvarez "},    // the accent counts after all the letters...
      {"ALVES"},                             // ...so Álvarez files under A before Alves
      {"Bedard"},
      {"Bédard", "BÉDARD"},
      {"Bedarde"},
      {"KOZLOWSKI"},
      {"Kozłowski", "KOZŁOWSKI"},
      {"KOZMA"},
      {"Smith"},
      {"Smith Jr"},
      {"STRASSE"},
      {"Straße"},  // ß is "ss" with a difference of the second level, as an accent
      {"Zimmerman"},
      {"Ζαχαρίου"},              // Greek after Latin
      {"Алексеев", "АЛЕКСЕЕВ"},  // Cyrillic after Greek
  };
  std::vector<std::pair<std::string, std::size_t>> all;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (const std::string& name : groups[g]) all.emplace_back(name, g);
  }
  for (const auto& [a, ga] : all) {
    for (const auto& [b, gb] : all) {
      const int expected = ga < gb ? -1 : (ga == gb ? 0 : 1);
      const int got = CompareText(a, b);
      EXPECT_EQ(got < 0 ? -1 : (got == 0 ? 0 : 1), expected) << '"' << a << "\" vs \"" << b << '"';
    }
  }
}

// The fast path for ASCII gives the collator's own order, whatever the characters.
TEST(CollationTest, AsciiFastPathAgreesWithTheCollator) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_open("", &status);
  ASSERT_TRUE(U_SUCCESS(status));
  ucol_setStrength(collator, UCOL_SECONDARY);
  auto trimmed = [](std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  std::mt19937 random(17);
  // Mostly ASCII of every kind (letters of both cases, digits, punctuation, spaces, control
  // characters), sometimes a letter with an accent or a mark that joins the letter before it.
  const std::vector<std::string> pieces = {
      "a", "A", "b", "B", "z",  "0",    "9",    " ",        "-",        "'",       ",",
      ".", "/", "_", "~", "\t", "\x01", "\x7f", "\xC3\xA9", "\xCC\x81", "\xC5\x82"};
  std::vector<std::string> texts;
  for (int i = 0; i < 600; ++i) {
    std::string text;
    const int length = static_cast<int>(random() % 6);
    for (int j = 0; j < length; ++j) {
      // Non-ASCII pieces (the last three) in about one text of four.
      const std::size_t n = (i % 4 == 0) ? pieces.size() : pieces.size() - 3;
      text += pieces[random() % n];
    }
    texts.push_back(text);
  }
  int differences = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t j = 0; j < texts.size(); j += 7) {
      const std::string a = trimmed(texts[i]);
      const std::string b = trimmed(texts[j]);
      const UCollationResult r =
          ucol_strcollUTF8(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                           static_cast<int32_t>(b.size()), &status);
      const int expected = r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
      const int got = CompareText(texts[i], texts[j]);
      if ((got < 0 ? -1 : (got == 0 ? 0 : 1)) != expected && ++differences < 10) {
        ADD_FAILURE() << '"' << texts[i] << "\" vs \"" << texts[j] << '"';
      }
    }
  }
  EXPECT_EQ(differences, 0);
  ucol_close(collator);
}

TEST(CollationTest, PrefixesMatchByTheirLettersAlone) {
  struct Case {
    const char* text;
    const char* prefix;
    bool starts;
  } cases[] = {
      {"Álvarez", "alv", true},   {"ÁLVAREZ", "ALV", true},    {"ALVES", "álv", true},
      {"Bédard", "BED", true},    {"SMITH", "smi", true},      {"SMITH", "smx", false},
      {"SM", "smi", false},       {"Kozłowski", "kozl", true}, {"KOZLOWSKI", "KOZŁ", true},
      {"Straße", "strass", true}, {"STRASSE", "straß", true},  {"Алексеев", "але", true},
      {"Алексеев", "алё", true},  {"anything", "", true},      {"", "a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartsWithText(c.text, c.prefix), c.starts) << c.text << " / " << c.prefix;
  }
}

}  // namespace
}  // namespace kw::common
