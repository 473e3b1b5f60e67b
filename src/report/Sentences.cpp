// The sentences that describe people in the reports.
#include "report/Sentences.h"

#include <array>

#include "common/Names.h"
#include "common/Text.h"
#include "db/Recordset.h"
#include "db/Tree.h"
#include "db/TreeQueries.h"
#include "report/Phrasebook.h"

namespace kw::report {

namespace {

using common::HtmlEscape;
using common::Trim;

// A value trimmed.
std::string Text(std::string_view value) { return std::string(Trim(value)); }

// A blank or whitespace-only value counts as absent, which is the rule the header states for every
// field.
bool Present(std::string_view value) { return !Trim(value).empty(); }

// Only "M" after trimming reads as male. "F", "U" and an empty sex all take the female words
// ("She", "her spouse", "daughter").
bool IsMale(const Person& p) { return Text(p.Sex) == "M"; }

// A record set with neither Eof nor Bof set stands on a record. After a seek that found nothing
// this is false.
bool OnRecord(const db::Recordset& rs) { return !rs.Eof() && !rs.Bof(); }

// The words of the classic pages' sentences, spaces and stops included, as they have always
// been written (a place without a date after "married" has two spaces; a marriage with neither
// ends " . ").
constexpr std::array kClassicWords = {
    Phrase{"s.aged", " aged "},
    Phrase{"s.also-married", " also married "},
    Phrase{"s.and", " and "},
    Phrase{"s.and-was.BAPM", " and was christened"},
    Phrase{"s.and-was.BURI", " and was buried"},
    Phrase{"s.at", " at "},
    Phrase{"s.born", " was born "},
    Phrase{"s.born-at", " was born at "},
    Phrase{"s.child.is.female", " is the daughter of "},
    Phrase{"s.child.is.male", " is the son of "},
    Phrase{"s.child.was.female", " was the daughter of "},
    Phrase{"s.child.was.male", " was the son of "},
    Phrase{"s.died", " died "},
    Phrase{"s.died-aged", " died aged "},
    Phrase{"s.died-at", " died at "},
    Phrase{"s.died-undated", " died, date unknown"},
    Phrase{"s.divorce", "The marriage ended in divorce."},
    Phrase{"s.end", ". "},
    Phrase{"s.end-bare", " . "},
    Phrase{"s.he", "He"},
    Phrase{"s.married", " married "},
    Phrase{"s.married-at", "  at "},
    Phrase{"s.on", " "},
    Phrase{"s.parents-unknown", " are unknown. "},
    Phrase{"s.parents-unknown-of", "The parents of "},
    Phrase{"s.she", "She"},
    Phrase{"s.spouse.female", "her spouse"},
    Phrase{"s.spouse.male", "his spouse"},
    Phrase{"s.title", ", "},
    Phrase{"s.was.BAPM", " was christened"},
    Phrase{"s.was.BURI", " was buried"},
};

const Phrasebook& ClassicWords() {
  // Built once, on first use. The plural selector picks form 0 for exactly one and form 1 for any
  // other count.
  static const Phrasebook words("en", kClassicWords, [](long long n) { return n == 1 ? 0 : 1; });
  return words;
}

// The subject of a sentence: the given names, or "He"/"She".
void Subject(Sentence& out, const Person& p, bool byName) {
  // BirthOf passes its noParentInfo here. DeathOf and the burial clause always pass false, so
  // death sentences always start with "He" or "She".
  if (byName) {
    out.Text(Text(p.GivenNames));
  } else {
    out.Word(IsMale(p) ? "s.he" : "s.she");
  }
}

// The christening or burial clause (`event` "BAPM" or "BURI") after the birth or death clause
// in `out`: " and was buried 5 FEB 1900 at Leeds. ", or, when there is no first clause, the
// subject + " was buried ...". The place may stand without a date. Without either, only ". "
// closes a first clause. True when the date or the place is present.
bool AppendSecondClause(Sentence& out, bool noFirstClause, const Person& p, bool byName,
                        std::string_view event, const std::string& date, const std::string& place) {
  // With no first clause and no christening or burial, nothing at all is added and the sentence
  // stays empty.
  if (date.empty() && place.empty()) {
    if (!noFirstClause) out.Word("s.end");
    return false;
  }
  // Any event other than "BURI" takes the christening words.
  const bool burial = event == "BURI";
  if (noFirstClause) {
    Subject(out, p, byName);
    out.Word(burial ? "s.was.BURI" : "s.was.BAPM");
  } else {
    out.Word(burial ? "s.and-was.BURI" : "s.and-was.BAPM");
  }
  // "s.on" is a single space, so the date follows the verb directly: " and was buried" + " " + "5
  // FEB 1900" + " at " + "Leeds" + ". ".
  if (!date.empty()) out.Word("s.on").Date(date);
  if (!place.empty()) out.Word("s.at").Place(place);
  out.Word("s.end");
  return true;
}

// Puts IndiTbl back on a remembered record with index "RIN" when the scope ends, also when a
// routine leaves by an error.
class IndiReturn {
 public:
  // The bookmark is taken at construction, so the guard must be made while IndiTbl still stands on
  // the individual it is to return to.
  explicit IndiReturn(db::Recordset& indi) : indi_(indi), at_(indi.GetBookmark()) {}
  ~IndiReturn() {
    // A destructor that threw while an error was already leaving the routine would end the
    // program, so failures here are swallowed.
    try {
      // The index is set before the bookmark, so IndiTbl is on "RIN" afterwards, whatever index it
      // had.
      indi_.Index("RIN");
      indi_.SetBookmark(at_);
    } catch (...) {
      // The error that left the routine is the one to report.
    }
  }
  // A copy would restore the same bookmark a second time.
  IndiReturn(const IndiReturn&) = delete;
  IndiReturn& operator=(const IndiReturn&) = delete;

 private:
  db::Recordset& indi_;
  db::Recordset::Bookmark at_;
};

}  // namespace

std::string DisplayName(const Person& p) {
  return HtmlEscape(common::IndiName(p.GivenNames, p.Surname, p.Titl));
}

bool DatesOmitted(const Person* p, const DateRule& rule) {
  // A missing person or an option that is off never omits. Otherwise only AftYear and the person's
  // two stored dates vary the answer.
  if (p == nullptr || !rule.OmitDates) return false;
  return common::DatesOmitted(true, rule.AftYear, p->BirtDate, p->BapmDate);
}

std::string ClassicText(const Sentence& sentence) {
  std::string text;
  // Each Word part is looked up in the classic table. A Person part rebuilds its name from its own
  // text, surname and title. Every other kind of part is escaped as it stands.
  for (const Part& part : sentence.parts) {
    switch (part.kind) {
      case Part::Kind::Word:
        ClassicWords().Append(text, part.key);
        break;
      case Part::Kind::Person: {
        std::string name = HtmlEscape(common::IndiName(part.text, part.surname, part.title));
        // The target is written unescaped between single quotes, so it must hold no single quote.
        // An empty target leaves the bare name.
        text += part.target.empty() ? name : "<A HREF='" + part.target + "'>" + name + "</A>";
        break;
      }
      case Part::Kind::Break:
        text += "<BR>";
        break;
      default:
        text += HtmlEscape(part.text);
        break;
    }
  }
  return text;
}

ParentsSentence ParentsOf(const Person& p, bool haveFamily, const std::optional<Part>& father,
                          const std::optional<Part>& mother) {
  ParentsSentence parents;
  Sentence& out = parents.Said;
  out.parts.reserve(8);
  // Gives "John", or "John, Sir" with the title after "s.title" (", ").
  auto subject = [&] {
    out.Text(Text(p.GivenNames));
    if (Present(p.Titl)) out.Word("s.title").Text(Text(p.Titl));
  };
  // With no family the sentence is "The parents of John are unknown. " and NoParentInfo is set, so
  // the following birth sentence names the person.
  if (!haveFamily) {
    out.Word("s.parents-unknown-of");
    subject();
    out.Word("s.parents-unknown");
    parents.NoParentInfo = true;
  } else if (father || mother) {
    // A family that names neither parent in the tree skips this branch and leaves the sentence
    // empty with NoParentInfo false. Any death or burial date or place makes the verb past: "was
    // the son of" rather than "is the son of".
    bool dead =
        Present(p.DeatDate) || Present(p.DeatPlac) || Present(p.BuriDate) || Present(p.BuriPlac);
    subject();
    const bool male = IsMale(p);
    out.Word(dead ? (male ? "s.child.was.male" : "s.child.was.female")
                  : (male ? "s.child.is.male" : "s.child.is.female"));
    if (father) out.parts.push_back(*father);
    // " and " is added only between two parents. With one parent the sentence reads "John is the
    // son of William Smith. ".
    if (father && mother) out.Word("s.and");
    if (mother) out.parts.push_back(*mother);
    out.Word("s.end");
  }
  return parents;
}

BirthSentence BirthOf(const Person& p, bool noParentInfo, const DateRule& rule) {
  std::string birthDate = Text(p.BirtDate);
  std::string birthPlace = Text(p.BirtPlac);
  BirthSentence birth;
  Sentence out;
  out.parts.reserve(10);

  // A date gives "was born" + date, optionally with " at " + place. A place alone gives "was born
  // at" + place. With neither, the christening clause may open the sentence itself.
  if (!birthDate.empty()) {
    Subject(out, p, noParentInfo);
    out.Word("s.born").Date(birthDate);
    if (!birthPlace.empty()) out.Word("s.at").Place(birthPlace);
  } else if (!birthPlace.empty()) {
    Subject(out, p, noParentInfo);
    out.Word("s.born-at").Place(birthPlace);
  } else {
    birth.NoBirthInfo = true;
  }

  // NoBirthInfo tells the christening clause whether it must supply its own subject.
  birth.NoBaptismInfo = !AppendSecondClause(out, birth.NoBirthInfo, p, noParentInfo, "BAPM",
                                            Text(p.BapmDate), Text(p.BapmPlac));
  // The flags are set either way; only the text is withheld. An empty Said gives "" in
  // ClassicText.
  if (!DatesOmitted(&p, rule)) {
    birth.Said = std::move(out);
  }
  return birth;
}

DeathSentence DeathOf(const Person& p, const DateRule& rule) {
  std::string deathDate = Text(p.DeatDate);
  std::string age = Text(p.DeatAge);
  std::string deathPlace = Text(p.DeatPlac);
  DeathSentence death;
  Sentence out;
  out.parts.reserve(10);

  if (!deathDate.empty()) {
    Subject(out, p, false);
    // Only the exact markers read as an unknown date: " DEAD" or "dead" are dates as written.
    if (p.DeatDate == "DECEASED" || p.DeatDate == "DEAD") {
      out.Word("s.died-undated");
    } else {
      out.Word("s.died").Date(deathDate);
    }
    // The age follows the date: "He died 2 FEB 1900 aged 50 at Leeds".
    if (!age.empty()) out.Word("s.aged").Text(age);
    if (!deathPlace.empty()) out.Word("s.at").Place(deathPlace);
  } else if (!age.empty()) {
    // Without a date, the age alone opens the clause: "He died aged 50".
    Subject(out, p, false);
    out.Word("s.died-aged").Text(age);
    if (!deathPlace.empty()) out.Word("s.at").Place(deathPlace);
  } else if (!deathPlace.empty()) {
    Subject(out, p, false);
    out.Word("s.died-at").Place(deathPlace);
  } else {
    death.NoDeathInfo = true;
  }

  // byName is false here, so a burial clause that opens the sentence also starts with "He" or
  // "She".
  death.NoBurialInfo = !AppendSecondClause(out, death.NoDeathInfo, p, false, "BURI",
                                           Text(p.BuriDate), Text(p.BuriPlac));
  if (!DatesOmitted(&p, rule)) {
    death.Said = std::move(out);
  }
  return death;
}

MarriageSentence MarriageOf(const Person& p, const Marriage& m, const std::optional<Person>& spouse,
                            const DateRule& rule) {
  MarriageSentence marriage;
  marriage.NoSpouse = !spouse;
  Sentence out;
  out.parts.reserve(10);
  // A Marr of 1 is the first marriage. Every other value, 0 included, reads "also married".
  out.Text(Text(p.GivenNames)).Word(m.Marr == 1 ? "s.married" : "s.also-married");
  if (spouse) {
    out.Name(*spouse);
  } else {
    // The fallback follows the person's own sex: a male person gets "his spouse".
    out.Word(IsMale(p) ? "s.spouse.male" : "s.spouse.female");
  }
  std::string date = Text(m.MarrDate);
  std::string place = Text(m.MarrPlac);
  bool dropped = false;
  // The spouse's birth year decides; a missing spouse never omits.
  if (DatesOmitted(spouse ? &*spouse : nullptr, rule)) {
    // When the spouse's dates are omitted, the marriage date and place go too: "John married Mary
    // Smith. ".
    out.Word("s.end");
  } else if (!date.empty()) {
    out.Word("s.on").Date(date);
    if (!place.empty()) out.Word("s.at").Place(place);
    out.Word("s.end");
  } else if (!place.empty()) {
    // "s.married-at" starts with two spaces, giving "John married Mary Smith  at Leeds. ".
    out.Word("s.married-at").Place(place).Word("s.end");
  } else if (marriage.NoSpouse) {
    // With no spouse, date or place, the words added so far are removed.
    out.parts.clear();
    dropped = true;
  } else {
    // A spouse with no date or place ends in " . ": "John married Mary Smith . ".
    out.Word("s.end-bare");
  }
  // This test comes after the branches, so the divorce words are also added to an omitted or
  // dropped sentence.
  if (Text(m.Div) == "Y") out.Word("s.divorce");
  // A dropped sentence never takes the "<P>" of a further marriage.
  marriage.Further = m.Marr != 1 && !dropped;
  marriage.Said = std::move(out);
  return marriage;
}

std::string ClassicText(const MarriageSentence& marriage) {
  return (marriage.Further ? "<P>" : "") + ClassicText(marriage.Said);
}

Marriage CurrentMarriage(const db::Recordset& regi) {
  // The values are read in the order of the Marriage fields: Marr, Spouse, date, place, Div.
  return {regi["Marr"].AsLong(), regi["Spouse"].AsLong(), regi["MarrDate"].AsText(),
          regi["MarrPlac"].AsText(), regi["Div"].AsText()};
}

Sentences::Sentences(db::Tree& tree) : tree_(tree) {}

Sentences::~Sentences() = default;

std::string Sentences::IndiName() {
  // Reads the current IndiTbl row directly, so the caller must already have sought the individual.
  const db::Recordset& indi = *tree_.IndiTbl;
  return HtmlEscape(common::IndiName(indi["GivenNames"].AsText(), indi["Surname"].AsText(),
                                     indi["Titl"].AsText()));
}

std::string Sentences::IndexedName() {
  const db::Recordset& indi = *tree_.IndiTbl;
  return HtmlEscape(common::IndexedName(indi["GivenNames"].AsText(), indi["Surname"].AsText(),
                                        indi["Titl"].AsText()));
}

bool Sentences::DatesOmitted() {
  const db::Recordset& indi = *tree_.IndiTbl;
  // The same rule as the free DatesOmitted, read from the current record instead of from a Person.
  if (!OnRecord(indi)) return false;
  if (!Rule.OmitDates) return false;
  return common::DatesOmitted(true, Rule.AftYear, indi["BirtDate"].AsText(),
                              indi["BapmDate"].AsText());
}

std::optional<Part> Sentences::ParentName(const db::Value& rin) {
  db::Tree& tree = tree_;
  // LoadPerson moves IndiTbl to the parent, and ParInfo's guard brings it back.
  std::optional<Person> parent = LoadPerson(*tree.IndiTbl, rin.AsLong());
  if (!parent) return std::nullopt;
  // A withheld parent as the pages show them.
  const Person shown = Shown(std::move(*parent));
  Sentence named;
  // With ParentLink set, the link comes from it alone and RegiTbl is never touched.
  if (ParentLink) {
    named.Name(shown, ParentLink(rin.AsLong()));
    // The part that Name added is the one returned.
    return named.parts.front();
  }

  db::Recordset& regi = *tree.RegiTbl;
  std::optional<db::Recordset::Bookmark> regiAt;
  // The bookmark is kept only when RegiTbl stands on a row. Otherwise RegiTbl stays where the seek
  // left it, on index "Gen".
  if (OnRecord(regi)) regiAt = regi.GetBookmark();
  regi.Index("RegRIN");
  regi.Seek("=", {rin});
  // A parent without a register row gets an empty target, which ClassicText writes as a bare name.
  // Otherwise the target is LastFile + "#" + SeqNo, for example "gen2.htm#17".
  named.Name(shown, regi.NoMatch() ? std::string() : LastFile + "#" + regi["SeqNo"].AsText());
  regi.Index("Gen");
  if (regiAt) regi.SetBookmark(*regiAt);
  return named.parts.front();
}

void Sentences::ParInfo() {
  db::Recordset& indi = *tree_.IndiTbl;
  // Made before CurrentPerson and the parent loads, so the bookmark is the individual's own row.
  IndiReturn back(indi);
  Person person = CurrentPerson(indi);
  std::optional<db::Parents> parents = db::ParentsOf(tree_, person.Rin);
  std::optional<Part> father, mother;
  if (parents) {
    father = ParentName(db::Value(parents->husb));
    mother = ParentName(db::Value(parents->wife));
  }
  // A found family gives haveFamily true even when neither parent is in the tree.
  ParentsSentence sentence = ParentsOf(person, parents.has_value(), father, mother);
  ParentInformation = ClassicText(sentence.Said);
  NoParentInfo = sentence.NoParentInfo;
}

void Sentences::SetBirth(const BirthSentence& birth) {
  BirthInformation = ClassicText(birth.Said);
  NoBirthInfo = birth.NoBirthInfo;
  NoBaptismInfo = birth.NoBaptismInfo;
}

void Sentences::SetDeath(const DeathSentence& death) {
  DeathInformation = ClassicText(death.Said);
  NoDeathInfo = death.NoDeathInfo;
  NoBurialInfo = death.NoBurialInfo;
}

// Reads NoParentInfo as the last ParInfo left it, so ParInfo must run first for the same person.
void Sentences::BirtInfo() { SetBirth(BirthOf(CurrentPerson(*tree_.IndiTbl), NoParentInfo, Rule)); }

void Sentences::DeatInfo() { SetDeath(DeathOf(CurrentPerson(*tree_.IndiTbl), Rule)); }

void Sentences::MarrInfo() {
  db::Recordset& indi = *tree_.IndiTbl;
  // Read before the guard is made; both read the individual's row.
  Person person = CurrentPerson(indi);
  IndiReturn back(indi);
  Marriage marriage = CurrentMarriage(*tree_.RegiTbl);
  // When the spouse is found, IndiTbl is left on the spouse, and the three routines below read the
  // spouse as the current individual.
  std::optional<Person> spouse = LoadPerson(indi, marriage.Spouse);
  MarriageSentence sentence = MarriageOf(person, marriage, spouse, Rule);
  MarriageInformation = ClassicText(sentence);
  NoSpouse = sentence.NoSpouse;

  // Without a spouse, the three texts are emptied rather than kept from an earlier call. The
  // No...Info flags keep their earlier values.
  if (NoSpouse) {
    BirthInformation.clear();
    DeathInformation.clear();
    ParentInformation.clear();
  } else {
    // IndiTbl stands on the spouse for these.
    BirtInfo();
    DeatInfo();
    ParInfo();
  }
}

std::string Sentences::FamRecLine(std::string_view event, std::string_view eventDate,
                                  std::string_view eventPlace) {
  // Uses the current individual's omission rule, which throws when the option's year is needed and
  // is not a number.
  if (DatesOmitted()) return {};
  return FamRecText(event, eventDate, eventPlace);
}

std::string Sentences::FamRecText(std::string_view event, std::string_view eventDate,
                                  std::string_view eventPlace) {
  // Trimming comes before escaping, so whitespace around a value never reaches the page.
  std::string date = HtmlEscape(Trim(eventDate));
  std::string place = HtmlEscape(Trim(eventPlace));
  if (date.empty() && place.empty()) return {};
  std::string line = "<I>" + std::string(event) + "</I>";
  // Both present: "<I>Married</I>4 JUN 1875, Leeds<BR>". The label runs straight into the date
  // with no space.
  if (!date.empty() && !place.empty()) return line + date + ", " + place + "<BR>";
  return line + (date.empty() ? place : date) + "<BR>";
}

}  // namespace kw::report
