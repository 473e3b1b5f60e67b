/*
 * Format fills numbered {n} slots; Count picks a plural form through the book's rule and groups
 * thousands; Text falls back from a gendered key to the plain one and writes an unknown key in
 * brackets. A made-up table with three plural forms checks these paths outside English, and the
 * English table is checked for repeated or empty keys.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "report/Phrasebook.h"

namespace kw::report {
namespace {

TEST(PhrasebookTest, FillsCountsAndGenders) {
  const Phrasebook& en = Phrasebook::English();
  EXPECT_EQ(en.Format("nav.page", {"3"}), "Page 3");
  EXPECT_EQ(en.Count("count.people", 1), "1 person");
  EXPECT_EQ(en.Count("count.people", 0), "0 people");
  EXPECT_EQ(en.Count("count.people", 2157), "2,157 people");
  EXPECT_EQ(en.Text("no.such.key"), "[no.such.key]");
  EXPECT_EQ(en.Text("person.spouse", Gender::Female), "Spouse");  // no gendered key: the plain one

  // A table of another language with three plural forms and a gendered phrase.
  static constexpr std::array kTable = {
      Phrase{"n", "{0} a|{0} b|{0} c"},
      Phrase{"rel", "child"},
      Phrase{"rel.male", "son"},
      Phrase{"x", "{{{1}{0}} {2}"},
  };
  // The rule gives the index of a "|"-separated form: 1 gives 0, 3 gives 1, and 12345 gives 2,
  // hence "12,345 c".
  Phrasebook other("xx", kTable, [](long long n) { return n == 1 ? 0 : n < 5 ? 1 : 2; });
  EXPECT_EQ(other.Count("n", 1), "1 a");
  EXPECT_EQ(other.Count("n", 3), "3 b");
  EXPECT_EQ(other.Count("n", 12345), "12,345 c");
  EXPECT_EQ(other.Text("rel", Gender::Male), "son");
  // The table has "rel.male" but no "rel.female", so Female falls back to "rel".
  EXPECT_EQ(other.Text("rel", Gender::Female), "child");
  // "{{" writes "{", {1} and {0} write B and A, the lone "}" stays, and {2}, which has no
  // argument, writes nothing.
  EXPECT_EQ(other.Format("x", {"A", "B"}), "{BA} ");
}

TEST(PhrasebookTest, EnglishKeysAreUniqueAndFilled) {
  std::set<std::string_view> keys;
  for (const Phrase& p : Phrasebook::English().Table()) {
    // insert's second member is false when the key is already in the set.
    EXPECT_TRUE(keys.insert(p.key).second) << "twice: " << p.key;
    EXPECT_FALSE(p.text.empty()) << p.key;
  }
}

TEST(PhrasebookTest, GroupsThousands) {
  for (auto [n, text] : std::array<std::pair<long long, const char*>, 6>{{{0, "0"},
                                                                          {999, "999"},
                                                                          {1000, "1,000"},
                                                                          {12345, "12,345"},
                                                                          {1000000, "1,000,000"},
                                                                          {-4321, "-4,321"}}})
    EXPECT_EQ(GroupedCount(n), text);
}

}  // namespace
}  // namespace kw::report
