// The sentences that describe people in the reports.
#include "report/Sentences.h"

#include "common/Names.h"
#include "common/Text.h"
#include "db/Recordset.h"
#include "db/Tree.h"
#include "db/TreeQueries.h"

namespace kw::report {

namespace {

using common::HtmlEscape;
using common::Trim;

// A value trimmed, and trimmed and escaped for a page.
std::string Text(std::string_view value) { return std::string(Trim(value)); }
std::string Html(std::string_view value) { return HtmlEscape(Trim(value)); }

bool Present(std::string_view value) { return !Trim(value).empty(); }

bool IsMale(const Person& p) { return Text(p.Sex) == "M"; }

bool OnRecord(const db::Recordset& rs) { return !rs.Eof() && !rs.Bof(); }

// The christening or burial clause after the birth or death clause `text`: " and was buried
// 5 FEB 1900 at Leeds. ", or, when there is no first clause, subject + " was buried ...". The
// place may stand without a date. Without either, only ". " closes a first clause. True when
// the date or the place is present.
bool AppendSecondClause(std::string& text, bool noFirstClause, const std::string& subject,
                        std::string_view verb, const std::string& date, const std::string& place) {
  if (date.empty() && place.empty()) {
    if (!noFirstClause) text += ". ";
    return false;
  }
  text += (noFirstClause ? subject + " was " : std::string(" and was ")) + std::string(verb);
  if (!date.empty()) text += " " + date;
  text += place.empty() ? ". " : " at " + place + ". ";
  return true;
}

// Puts IndiTbl back on a remembered record with index "RIN" when the scope ends, also when a
// routine leaves by an error.
class IndiReturn {
 public:
  explicit IndiReturn(db::Recordset& indi) : indi_(indi), at_(indi.GetBookmark()) {}
  ~IndiReturn() {
    try {
      indi_.Index("RIN");
      indi_.SetBookmark(at_);
    } catch (...) {
      // The error that left the routine is the one to report.
    }
  }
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
  if (p == nullptr || !rule.OmitDates) return false;
  return common::DatesOmitted(true, rule.AftYear, p->BirtDate, p->BapmDate);
}

ParentsSentence ParentsOf(const Person& p, bool haveFamily,
                          const std::optional<std::string>& father,
                          const std::optional<std::string>& mother) {
  std::string subject = Html(p.GivenNames);
  if (Present(p.Titl)) subject += ", " + Html(p.Titl);
  if (!haveFamily) return {"The parents of " + subject + " are unknown. ", true};
  if (!father && !mother) return {};
  bool dead =
      Present(p.DeatDate) || Present(p.DeatPlac) || Present(p.BuriDate) || Present(p.BuriPlac);
  std::string text =
      subject + (dead ? " was " : " is ") + "the " + (IsMale(p) ? "son of " : "daughter of ");
  if (father && mother) {
    text += *father + " and " + *mother + ". ";
  } else {
    text += (father ? *father : *mother) + ". ";
  }
  return {text, false};
}

BirthSentence BirthOf(const Person& p, bool noParentInfo, const DateRule& rule) {
  std::string subject = noParentInfo ? Html(p.GivenNames) : IsMale(p) ? "He" : "She";
  std::string birthDate = Html(p.BirtDate);
  std::string birthPlace = Html(p.BirtPlac);
  BirthSentence birth;
  std::string text;

  if (!birthDate.empty()) {
    text = subject + " was born " + birthDate;
    if (!birthPlace.empty()) text += " at " + birthPlace;
  } else if (!birthPlace.empty()) {
    text = subject + " was born at " + birthPlace;
  } else {
    birth.NoBirthInfo = true;
  }

  birth.NoBaptismInfo = !AppendSecondClause(text, birth.NoBirthInfo, subject, "christened",
                                            Html(p.BapmDate), Html(p.BapmPlac));
  if (!DatesOmitted(&p, rule)) birth.Text = std::move(text);
  return birth;
}

DeathSentence DeathOf(const Person& p, const DateRule& rule) {
  std::string subject = IsMale(p) ? "He" : "She";
  std::string deathDate = Html(p.DeatDate);
  std::string age = Html(p.DeatAge);
  std::string deathPlace = Html(p.DeatPlac);
  DeathSentence death;
  std::string clause;

  if (!deathDate.empty()) {
    // Only the exact markers read as an unknown date: " DEAD" or "dead" are dates as written.
    clause = p.DeatDate == "DECEASED" || p.DeatDate == "DEAD" ? " died, date unknown"
                                                              : " died " + deathDate;
    if (!age.empty()) clause += " aged " + age;
    if (!deathPlace.empty()) clause += " at " + deathPlace;
  } else if (!age.empty()) {
    clause = " died aged " + age;
    if (!deathPlace.empty()) clause += " at " + deathPlace;
  } else if (!deathPlace.empty()) {
    clause = " died at " + deathPlace;
  } else {
    death.NoDeathInfo = true;
  }
  std::string text = clause.empty() ? std::string() : subject + clause;

  death.NoBurialInfo = !AppendSecondClause(text, death.NoDeathInfo, subject, "buried",
                                           Html(p.BuriDate), Html(p.BuriPlac));
  if (!DatesOmitted(&p, rule)) death.Text = std::move(text);
  return death;
}

MarriageSentence MarriageOf(const Person& p, const Marriage& m, const std::optional<Person>& spouse,
                            const DateRule& rule) {
  std::string subject = Html(p.GivenNames);
  MarriageSentence marriage;
  marriage.NoSpouse = !spouse;
  std::string spouseName = spouse ? DisplayName(*spouse) : IsMale(p) ? "his spouse" : "her spouse";

  std::string text = m.Marr == 1 ? subject + " married " + spouseName
                                 : "<P>" + subject + " also married " + spouseName;
  std::string date = Html(m.MarrDate);
  std::string place = Html(m.MarrPlac);
  // The spouse's birth year decides; a missing spouse never omits.
  if (DatesOmitted(spouse ? &*spouse : nullptr, rule)) {
    text += ". ";
  } else if (!date.empty()) {
    text += " " + date + (place.empty() ? ". " : " at " + place + ". ");
  } else if (!place.empty()) {
    text += "  at " + place + ". ";
  } else if (marriage.NoSpouse) {
    text.clear();
  } else {
    text += " . ";
  }
  if (Text(m.Div) == "Y") text += "The marriage ended in divorce.";
  marriage.Text = std::move(text);
  return marriage;
}

Marriage CurrentMarriage(const db::Recordset& regi) {
  return {regi["Marr"].AsLong(), regi["Spouse"].AsLong(), regi["MarrDate"].AsText(),
          regi["MarrPlac"].AsText(), regi["Div"].AsText()};
}

Sentences::Sentences(db::Tree& tree) : tree_(tree) {}

Sentences::~Sentences() = default;

std::string Sentences::IndiName() {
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
  if (!OnRecord(indi)) return false;
  if (!Rule.OmitDates) return false;
  return common::DatesOmitted(true, Rule.AftYear, indi["BirtDate"].AsText(),
                              indi["BapmDate"].AsText());
}

std::optional<std::string> Sentences::ParentName(const db::Value& rin) {
  db::Tree& tree = tree_;
  std::optional<Person> parent = LoadPerson(*tree.IndiTbl, rin.AsLong());
  if (!parent) return std::nullopt;
  std::string name = DisplayName(Shown(std::move(*parent)));
  if (ParentLink) {
    std::string target = ParentLink(rin.AsLong());
    return target.empty() ? name : "<A HREF='" + target + "'>" + name + "</A>";
  }

  db::Recordset& regi = *tree.RegiTbl;
  std::optional<db::Recordset::Bookmark> regiAt;
  if (OnRecord(regi)) regiAt = regi.GetBookmark();
  regi.Index("RegRIN");
  regi.Seek("=", {rin});
  if (!regi.NoMatch()) {
    name = "<A HREF='" + LastFile + "#" + regi["SeqNo"].AsText() + "'>" + name + "</A>";
  }
  regi.Index("Gen");
  if (regiAt) regi.SetBookmark(*regiAt);
  return name;
}

void Sentences::ParInfo() {
  db::Recordset& indi = *tree_.IndiTbl;
  IndiReturn back(indi);
  Person person = CurrentPerson(indi);
  std::optional<db::Parents> parents = db::ParentsOf(tree_, person.Rin);
  std::optional<std::string> father, mother;
  if (parents) {
    father = ParentName(db::Value(parents->husb));
    mother = ParentName(db::Value(parents->wife));
  }
  ParentsSentence sentence = ParentsOf(person, parents.has_value(), father, mother);
  ParentInformation = std::move(sentence.Text);
  NoParentInfo = sentence.NoParentInfo;
}

void Sentences::SetBirth(const BirthSentence& birth) {
  BirthInformation = birth.Text;
  NoBirthInfo = birth.NoBirthInfo;
  NoBaptismInfo = birth.NoBaptismInfo;
}

void Sentences::SetDeath(const DeathSentence& death) {
  DeathInformation = death.Text;
  NoDeathInfo = death.NoDeathInfo;
  NoBurialInfo = death.NoBurialInfo;
}

void Sentences::BirtInfo() { SetBirth(BirthOf(CurrentPerson(*tree_.IndiTbl), NoParentInfo, Rule)); }

void Sentences::DeatInfo() { SetDeath(DeathOf(CurrentPerson(*tree_.IndiTbl), Rule)); }

void Sentences::MarrInfo() {
  db::Recordset& indi = *tree_.IndiTbl;
  Person person = CurrentPerson(indi);
  IndiReturn back(indi);
  Marriage marriage = CurrentMarriage(*tree_.RegiTbl);
  std::optional<Person> spouse = LoadPerson(indi, marriage.Spouse);
  MarriageSentence sentence = MarriageOf(person, marriage, spouse, Rule);
  MarriageInformation = std::move(sentence.Text);
  NoSpouse = sentence.NoSpouse;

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
  if (DatesOmitted()) return {};
  return FamRecText(event, eventDate, eventPlace);
}

std::string Sentences::FamRecText(std::string_view event, std::string_view eventDate,
                                  std::string_view eventPlace) {
  std::string date = HtmlEscape(Trim(eventDate));
  std::string place = HtmlEscape(Trim(eventPlace));
  if (date.empty() && place.empty()) return {};
  std::string line = "<I>" + std::string(event) + "</I>";
  if (!date.empty() && !place.empty()) return line + date + ", " + place + "<BR>";
  return line + (date.empty() ? place : date) + "<BR>";
}

}  // namespace kw::report
