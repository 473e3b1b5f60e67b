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

// A field of the current record, trimmed.
std::string Text(const db::Recordset& rs, std::string_view field) {
  return std::string(Trim(rs[field].AsText()));
}

// A field of the current record, trimmed and escaped for a page.
std::string Html(const db::Recordset& rs, std::string_view field) {
  return HtmlEscape(Text(rs, field));
}

bool Present(const db::Recordset& rs, std::string_view field) { return !Text(rs, field).empty(); }

bool IsMale(const db::Recordset& rs) { return Text(rs, "Sex") == "M"; }

std::string DisplayName(const db::Recordset& rs) {
  return HtmlEscape(common::IndiName(rs["GivenNames"].AsText(), rs["Surname"].AsText(),
                                     rs["Titl"].AsText()));
}

bool OnRecord(const db::Recordset& rs) { return !rs.Eof() && !rs.Bof(); }

// The christening or burial clause after the birth or death clause `text`: " and was buried
// 5 FEB 1900 at Leeds. ", or, when there is no first clause, subject + " was buried ...". The
// place may stand without a date. Without either, only ". " closes a first clause. True when
// the date or the place is present.
bool AppendSecondClause(std::string& text, bool noFirstClause, const std::string& subject,
                        std::string_view verb, const std::string& date,
                        const std::string& place) {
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

Sentences::Sentences(db::Tree& tree) : tree_(tree) {}

Sentences::~Sentences() = default;

std::string Sentences::IndiName() { return DisplayName(*tree_.IndiTbl); }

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
  db::Recordset& indi = *tree.IndiTbl;
  indi.Index("RIN");
  indi.Seek("=", {rin});
  if (indi.NoMatch()) return std::nullopt;
  std::string name = DisplayName(indi);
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
  db::Tree& tree = tree_;
  db::Recordset& indi = *tree.IndiTbl;
  IndiReturn back(indi);

  std::string subject = Html(indi, "GivenNames");
  if (Present(indi, "Titl")) subject += ", " + Html(indi, "Titl");
  bool male = IsMale(indi);
  bool dead = Present(indi, "DeatDate") || Present(indi, "DeatPlac") ||
              Present(indi, "BuriDate") || Present(indi, "BuriPlac");
  db::Value rin(indi["RIN"].AsLong());

  NoParentInfo = false;
  std::optional<db::Parents> parents = db::ParentsOf(tree, rin.AsLong());
  if (!parents) {
    NoParentInfo = true;
    ParentInformation = "The parents of " + subject + " are unknown. ";
    return;
  }

  std::optional<std::string> father = ParentName(db::Value(parents->husb));
  std::optional<std::string> mother = ParentName(db::Value(parents->wife));
  if (!father && !mother) {
    ParentInformation.clear();
    return;
  }
  ParentInformation = subject + (dead ? " was " : " is ") + "the " +
                      (male ? "son of " : "daughter of ");
  if (father && mother) {
    ParentInformation += *father + " and " + *mother + ". ";
  } else {
    ParentInformation += (father ? *father : *mother) + ". ";
  }
}

void Sentences::BirtInfo() {
  const db::Recordset& indi = *tree_.IndiTbl;
  std::string subject = NoParentInfo ? Html(indi, "GivenNames") : IsMale(indi) ? "He" : "She";
  std::string birthDate = Html(indi, "BirtDate");
  std::string birthPlace = Html(indi, "BirtPlac");
  std::string christeningDate = Html(indi, "BapmDate");
  std::string christeningPlace = Html(indi, "BapmPlac");
  NoBirthInfo = false;
  std::string text;

  if (!birthDate.empty()) {
    text = subject + " was born " + birthDate;
    if (!birthPlace.empty()) text += " at " + birthPlace;
  } else if (!birthPlace.empty()) {
    text = subject + " was born at " + birthPlace;
  } else {
    NoBirthInfo = true;
  }

  NoBaptismInfo =
      !AppendSecondClause(text, NoBirthInfo, subject, "christened", christeningDate,
                          christeningPlace);

  BirthInformation = DatesOmitted() ? std::string() : text;
}

void Sentences::DeatInfo() {
  const db::Recordset& indi = *tree_.IndiTbl;
  std::string subject = IsMale(indi) ? "He" : "She";
  std::string deathDate = Html(indi, "DeatDate");
  std::string age = Html(indi, "DeatAge");
  std::string deathPlace = Html(indi, "DeatPlac");
  std::string burialDate = Html(indi, "BuriDate");
  std::string burialPlace = Html(indi, "BuriPlac");
  NoDeathInfo = false;
  std::string clause;

  if (!deathDate.empty()) {
    // Only the exact markers read as an unknown date: " DEAD" or "dead" are dates as written.
    std::string raw = indi["DeatDate"].AsText();
    clause = raw == "DECEASED" || raw == "DEAD" ? " died, date unknown" : " died " + deathDate;
    if (!age.empty()) clause += " aged " + age;
    if (!deathPlace.empty()) clause += " at " + deathPlace;
  } else if (!age.empty()) {
    clause = " died aged " + age;
    if (!deathPlace.empty()) clause += " at " + deathPlace;
  } else if (!deathPlace.empty()) {
    clause = " died at " + deathPlace;
  } else {
    NoDeathInfo = true;
  }
  std::string text = clause.empty() ? std::string() : subject + clause;

  NoBurialInfo =
      !AppendSecondClause(text, NoDeathInfo, subject, "buried", burialDate, burialPlace);

  DeathInformation = DatesOmitted() ? std::string() : text;
}

void Sentences::MarrInfo() {
  db::Tree& tree = tree_;
  db::Recordset& indi = *tree.IndiTbl;
  const db::Recordset& regi = *tree.RegiTbl;
  MarriageInformation.clear();
  std::string subject = Html(indi, "GivenNames");
  bool male = IsMale(indi);
  NoSpouse = false;
  IndiReturn back(indi);

  indi.Index("RIN");
  indi.Seek("=", {db::Value(regi["Spouse"].AsLong())});
  std::string spouse;
  if (indi.NoMatch()) {
    spouse = male ? "his spouse" : "her spouse";
    NoSpouse = true;
  } else {
    spouse = DisplayName(indi);
  }

  std::string text = regi["Marr"].AsLong() == 1 ? subject + " married " + spouse
                                                : "<P>" + subject + " also married " + spouse;
  std::string date = Html(regi, "MarrDate");
  std::string place = Html(regi, "MarrPlac");
  // With IndiTbl on the spouse, the spouse's birth year decides; a missing spouse never omits.
  if (DatesOmitted()) {
    text += ". ";
  } else if (!date.empty()) {
    text += " " + date + (place.empty() ? ". " : " at " + place + ". ");
  } else if (!place.empty()) {
    text += "  at " + place + ". ";
  } else if (NoSpouse) {
    text.clear();
  } else {
    text += " . ";
  }
  if (Text(regi, "Div") == "Y") text += "The marriage ended in divorce.";
  MarriageInformation = text;

  if (NoSpouse) {
    BirthInformation.clear();
    DeathInformation.clear();
    ParentInformation.clear();
  } else {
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
