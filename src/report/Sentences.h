// The sentences that describe people in the reports: the display and index names, the parents,
// birth, death and marriage sentences of the register, the labelled event lines of the family
// group records, and the rule that leaves out the dates of people born after a chosen year.
//
// The sentences themselves are plain functions of people (Person.h) and of the flags one
// sentence leaves for the next (ParentsSentence .. MarriageSentence below). The Sentences class
// runs them for the individual that is current in the tree's IndiTbl record set (the caller
// has sought it by RIN) and keeps their results and flags in its fields. Field values are used
// trimmed; a field is present when it is not empty after trimming. Text from the tree is
// HTML-escaped in every result ("&", "<", ">"), so the results can go straight into a page;
// link targets (LastFile) are file names and are written as they are.
//
// Calling-order rules:
// - The routines set their own fields and flags on every call and nothing else resets them, so
//   a flag read before its routine ran for an individual still holds the previous
//   individual's value.
// - BirtInfo reads NoParentInfo as the last ParInfo left it: call ParInfo, then BirtInfo, then
//   DeatInfo for a main entry, so that a person without known parents is named in the birth
//   sentence ("John was born ...") instead of "He"/"She".
// - MarrInfo reads the current RegiTbl row (one marriage of the register) and, when the
//   spouse is in the tree, runs BirtInfo, DeatInfo and ParInfo for the spouse in that order
//   (the spouse's birth sentence sees the NoParentInfo of the ParInfo before it); without a
//   spouse it empties BirthInformation, DeathInformation and ParentInformation.
// - ParInfo and MarrInfo move IndiTbl and put it back on the individual before they return;
//   its index is "RIN" afterwards. ParInfo leaves RegiTbl on index "Gen" and on the row it
//   stood on.
// - ParInfo reads LastFile (the page of the previous generation) for the links to parents who
//   have a RegiTbl row, or asks ParentLink when that is set.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "db/Value.h"
#include "report/Content.h"
#include "report/Person.h"

namespace kw::db {
class Recordset;
struct Tree;
}  // namespace kw::db

namespace kw::report {

// The "Omit Dates if born after" option and its year.
struct DateRule {
  bool OmitDates = false;
  std::string AftYear;
};

// "John Smith, Sir" (common/Names.h), escaped.
std::string DisplayName(const Person& person);
// The omission rule for a person: false without a person or with the option off; otherwise
// common::DatesOmitted (which throws std::invalid_argument when the year is needed and is not
// a number).
bool DatesOmitted(const Person* person, const DateRule& rule);

// A sentence and the flags it leaves (see the Sentences fields of the same names): what it says
// (Content.h; the words are phrase keys), whose classic text ClassicText gives.
struct ParentsSentence {
  bool NoParentInfo = false;
  report::Sentence Said;
};
struct BirthSentence {
  bool NoBirthInfo = false;
  bool NoBaptismInfo = false;
  report::Sentence Said;
};
struct DeathSentence {
  bool NoDeathInfo = false;
  bool NoBurialInfo = false;
  report::Sentence Said;
};
struct MarriageSentence {
  bool NoSpouse = false;
  report::Sentence Said;
  // A further marriage ("also married"), which the classic text starts with "<P>".
  bool Further = false;
};
// The classic text of a marriage sentence: "<P>" before a further marriage.
std::string ClassicText(const MarriageSentence& marriage);

// The classic pages' text of a sentence: the words of the classic table, text from the tree
// escaped, a person's name (common/Names.h IndiName) in "<A HREF='target'>" when it has a
// target, a line break "<BR>".
std::string ClassicText(const report::Sentence& sentence);
// One marriage of the register (a RegiTbl row), as stored.
struct Marriage {
  long long Marr = 0;  // 1 for the first
  long long Spouse = 0;
  std::string MarrDate, MarrPlac, Div;
};

// The parents sentence of `person` (see Sentences::ParInfo). `haveFamily`: the person's parents'
// family is in the tree; `father` and `mother`: the parents as named (a Person part with its
// link), or nothing for a parent who is not in the tree.
ParentsSentence ParentsOf(const Person& person, bool haveFamily,
                          const std::optional<report::Part>& father,
                          const std::optional<report::Part>& mother);
// The birth sentence (see Sentences::BirtInfo); `noParentInfo` as the last parents sentence
// left it.
BirthSentence BirthOf(const Person& person, bool noParentInfo, const DateRule& rule);
// The death sentence (see Sentences::DeatInfo).
DeathSentence DeathOf(const Person& person, const DateRule& rule);
// The marriage sentence of `person` for one marriage (see Sentences::MarrInfo); `spouse`:
// nothing when the spouse is not in the tree.
MarriageSentence MarriageOf(const Person& person, const Marriage& marriage,
                            const std::optional<Person>& spouse, const DateRule& rule);
// The marriage of the current RegiTbl row.
Marriage CurrentMarriage(const db::Recordset& regiTbl);

class Sentences {
 public:
  explicit Sentences(db::Tree& tree);
  virtual ~Sentences();
  Sentences(const Sentences&) = delete;
  Sentences& operator=(const Sentences&) = delete;

  // The sentences of the last calls, each "" or ending in ". " (see the routines).
  std::string ParentInformation;
  std::string BirthInformation;
  std::string DeathInformation;
  std::string MarriageInformation;
  // True when the individual has no family as a child (no ChildTbl row, or its family is not
  // in FamTbl).
  bool NoParentInfo = false;
  // True when neither birth date nor birth place / christening date nor place is present.
  bool NoBirthInfo = false;
  bool NoBaptismInfo = false;
  // True when none of death date, age and place / neither burial date nor place is present.
  bool NoDeathInfo = false;
  bool NoBurialInfo = false;
  // True when the spouse of the register row is not in IndiTbl.
  bool NoSpouse = false;
  // The page that holds the previous generation, target of the links to parents.
  std::string LastFile;
  // When set, the link target ("page#anchor") of a parent by RIN, "" for no link: the parents
  // sentence then links through it instead of LastFile + "#" + the parent's RegiTbl SeqNo (and
  // leaves RegiTbl alone). A report sets it for its own run and clears it afterwards.
  std::function<std::string(long long rin)> ParentLink;
  // The "Omit Dates if born after" option of the run.
  DateRule Rule;
  // `person` as the pages may show them: as stored here; a run that withholds the living
  // gives a living person's shown form (ReportRun::Shown).
  virtual Person Shown(Person person) const { return person; }

  // "John Smith, Sir" / "Smith, John Sir" of the current individual (common/Names.h), escaped.
  std::string IndiName();
  std::string IndexedName();

  // Sets ParentInformation and NoParentInfo: "John is the son of William Smith and Mary
  // Jones. ", "The parents of John are unknown. ", or "" when the family names neither parent
  // in the tree. The verb is "was" when a death or burial date or place is present.
  void ParInfo();
  // Sets BirthInformation, NoBirthInfo and NoBaptismInfo: "He was born 3 MAR 1850 at Leeds and
  // was christened 7 MAR 1850. ". The subject is the given names after "parents unknown",
  // else "He" (Sex "M") or "She". "" when the omission rule holds.
  void BirtInfo();
  // Sets DeathInformation, NoDeathInfo and NoBurialInfo: "He died 2 FEB 1900 aged 50 at Leeds
  // and was buried 5 FEB 1900. "; a death date of exactly "DEAD" or "DECEASED" reads "died,
  // date unknown". The subject is always "He" or "She". "" when the omission rule holds.
  void DeatInfo();
  // Sets MarriageInformation and NoSpouse from the current RegiTbl row, and the spouse's
  // sentences (see the calling-order rules): "John married Mary Smith 4 JUN 1875 at Leeds. ",
  // "<P>John also married ..." for a row whose Marr is not 1, "The marriage ended in divorce."
  // after it when Div is "Y". The spouse's birth year decides the omission rule; a missing
  // spouse reads "his spouse"/"her spouse", and the sentence is dropped when it also has no
  // date and place.
  void MarrInfo();

  // The labelled line "<I>" + event + "</I>" + date + ", " + place + "<BR>" (or with only the
  // date or only the place) of the family group records; "" when both are absent or the
  // omission rule holds for the current individual. `event` is written as it is; date and
  // place are trimmed and escaped.
  std::string FamRecLine(std::string_view event, std::string_view eventDate,
                         std::string_view eventPlace);
  // The same line whatever the omission rule: for a caller that has asked the rule itself.
  static std::string FamRecText(std::string_view event, std::string_view eventDate,
                                std::string_view eventPlace);

  // The date omission rule for the current IndiTbl record: false when IndiTbl has no current
  // record (the last seek found nothing) or the option is off; otherwise common::DatesOmitted.
  // Throws std::invalid_argument when the option's year is needed and is not a number.
  bool DatesOmitted();

 private:
  // The parent in the parents sentence (linked when the parent has a RegiTbl row), or nothing
  // when `rin` is not in IndiTbl.
  std::optional<report::Part> ParentName(const db::Value& rin);
  void SetBirth(const BirthSentence& birth);
  void SetDeath(const DeathSentence& death);

  db::Tree& tree_;
};

}  // namespace kw::report
