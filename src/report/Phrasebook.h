// The words of the modern pages, by message key: one table per language, so a translation is
// a new table and no page body holds an English word.
//
// A phrase is a key ("event.BIRT", "nav.surnames") and its text. A text may hold numbered
// places, "{0}" "{1}" ..., filled by Format in the order the caller gives; "{{" stands for a
// "{". A counted phrase holds its plural forms separated by "|" ("{0} person|{0} people"), and
// the table's plural rule picks one for a count; an English table has two forms (one, other), a
// table of another language as many as its rule names. A gendered phrase has further keys with
// the suffixes ".male" and ".female" ("rel.child.male" "son"); a gender with no key of its own
// takes the plain key.
//
// A key missing from a table is shown as "[key]" (pages stay readable, and a test of the
// table's keys finds it); nothing here throws.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kw::report {

enum class Gender { Unknown, Male, Female };

// "M" / "F" as the tree stores SEX; anything else is Unknown.
Gender GenderOf(std::string_view sex);

struct Phrase {
  std::string_view key;
  std::string_view text;
};

class Phrasebook {
 public:
  // The form (0-based) a count takes in this language.
  using PluralRule = int (*)(long long count);

  // `language`: the page's lang attribute ("en"). `table` must outlive the phrasebook.
  Phrasebook(std::string_view language, std::span<const Phrase> table, PluralRule rule);

  // The English phrasebook of the modern pages.
  static const Phrasebook& English();

  std::string_view Language() const { return language_; }

  // The text of a key as the table holds it ("[key]" when missing).
  std::string Text(std::string_view key) const;
  // Appends the text of a key to `out` (as Text does, without a string of its own).
  void Append(std::string& out, std::string_view key) const;
  // The gendered form of a key: key.male / key.female when the table has it, else key.
  std::string Text(std::string_view key, Gender gender) const;
  // The text with its places filled: Format("nav.page", {"3"}) -> "Page 3".
  std::string Format(std::string_view key, std::initializer_list<std::string_view> args) const;
  // A counted phrase: the form the count takes, "{0}" being the count with its thousands
  // grouped ("1 person", "2,157 people"); further places from `args` as {1}, {2} ...
  std::string Count(std::string_view key, long long count,
                    std::initializer_list<std::string_view> args = {}) const;

  // Whether the table has the key (for tests of a table's completeness).
  bool Has(std::string_view key) const;
  std::span<const Phrase> Table() const { return table_; }

  // Fills "{0}" "{1}" ... of `text` with `args` (a missing argument leaves the place empty).
  static std::string Fill(std::string_view text, std::initializer_list<std::string_view> args);

 private:
  const std::string_view* Find(std::string_view key) const;

  std::string_view language_;
  std::span<const Phrase> table_;
  PluralRule rule_;
  std::unordered_map<std::string_view, std::string_view> byKey_;
};

// A count with its thousands grouped by commas: 2157 -> "2,157".
std::string GroupedCount(long long count);

}  // namespace kw::report
