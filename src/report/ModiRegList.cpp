// The Modified Register report: the descendants of the start individual generation by
// generation. Every descendant has a number; one with children has an entry (name, parents,
// birth, death, each marriage with the spouse and the children as a roman-numbered list whose
// names link to the children's own entries).
//
// Three passes over the work table RegiTbl: the fill walks the descendants and adds one row per
// descendant and family, the numbering gives the rows SeqNo 1, 2, 3 ... in generation order,
// and the writing pass reads the rows back by generation and writes the pages (one page, or one
// per generation with "New Page Each Generation").
//
// Rows: a descendant's first row describes the first family (or none: Marr 0), each further
// family has a row of its own with the same Gen and RIN; Marr is the family's position among
// the descendant's families (1, 2, ...), taken in MarrNo order. A person reached along a second
// line of descent (or through a cycle) keeps the rows, number and entry of the first meeting.
// A descendant's number and anchor are the SeqNo of the first row.
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/Text.h"
#include "db/Recordset.h"
#include "db/TreeQueries.h"
#include "report/FamReport.h"
#include "report/ModiReg.h"
#include "report/PageFrame.h"
#include "report/ReportRun.h"
#include "report/Reports.h"

namespace kw::report {

ModiReg::ModiReg(ReportRun& gs)
    : gs_(gs),
      indi_(*gs.Tree().IndiTbl),
      fam_(*gs.Tree().FamTbl),
      child_(*gs.Tree().ChildTbl),
      regi_(*gs.Tree().RegiTbl) {}

void ModiReg::ModiRegList() {
  gs_.cHead = ReportTypeName(gs_.Settings().Type);
  newPage_ = gs_.Settings().NewPage;
  gs_.Outfile = gs_.PageName("0001");
  gs_.NextFile = gs_.Outfile;
  gs_.LastFile = gs_.Outfile;
  gs_.ShowProgress();

  // A cancel in any of the first three passes ends the report without a page.
  if (!ClearTable()) return;
  if (!ModiRegGen(1) || !Number()) return;
  WritePages();
}

bool ModiReg::ClearTable() {
  regi_.Index("SeqNo");
  for (regi_.MoveFirst(); !regi_.Eof(); regi_.MoveNext()) {
    if (gs_.CancelPressed()) return false;
    regi_.Delete();
  }
  return true;
}

bool ModiReg::ModiRegGen(long long genNumber) {
  std::vector<Level> levels;
  std::unordered_set<long long> walked;
  // The individual current in IndiTbl reached in generation `gen`: a level for the walk,
  // unless the person was walked before (the rows of the first meeting stand).
  auto enter = [&](long long gen) {
    if (gs_.CancelPressed()) return false;
    long long rin = indi_["RIN"].AsLong();
    if (!walked.insert(rin).second) return true;
    Level level;
    level.rin = rin;
    level.gen = gen;
    level.families = db::FamiliesOf(fam_, rin, indi_["Sex"].AsText() == "M");
    level.withChildren.assign(level.families.size(), false);
    levels.push_back(std::move(level));
    return true;
  };

  if (!enter(genNumber)) return false;
  while (!levels.empty()) {
    Level& top = levels.back();
    if (top.child < top.children.size()) {
      long long child = top.children[top.child++];
      if (!db::SeekPerson(indi_, child)) continue;  // a child link to nobody: not listed
      top.withChildren[top.family - 1] = true;
      children_[top.families[top.family - 1].mrin].push_back(child);
      if (!enter(top.gen + 1)) return false;
    } else if (top.family < top.families.size()) {
      long long mrin = top.families[top.family++].mrin;
      top.children = db::ChildrenOf(child_, mrin);
      top.child = 0;
      children_[mrin].clear();  // a family of two descendants is walked twice
    } else {
      // No row of this generation is added during a descendant's walk, so the rows added now
      // stand where the descendant was first met among the rows of the generation.
      AddRows(top);
      levels.pop_back();
    }
  }
  return true;
}

void ModiReg::AddRows(const Level& level) {
  std::size_t rows = std::max<std::size_t>(level.families.size(), 1);
  for (std::size_t i = 0; i < rows; ++i) {
    regi_.AddNew();
    regi_.SetField("SeqNo", 0);
    regi_.SetField("RIN", level.rin);
    regi_.SetField("Gen", level.gen);
    regi_.SetField("Marr", 0);
    if (i < level.families.size()) {
      const db::FamilyOfPerson& family = level.families[i];
      regi_.SetField("Marr", static_cast<long long>(i + 1));
      regi_.SetField("Spouse", family.spouse);
      regi_.SetField("MRIN", family.mrin);
      regi_.SetField("MarrDate", family.marrDate);
      regi_.SetField("MarrPlac", family.marrPlac);
      regi_.SetField("Div", family.div);
      if (level.withChildren[i]) regi_.SetField("Children", true);
    }
    regi_.Update();
  }
}

bool ModiReg::Number() {
  entries_.clear();
  long long seqNo = 0;
  regi_.Index("Gen");
  for (regi_.MoveFirst(); !regi_.Eof(); regi_.MoveNext()) {
    if (gs_.CancelPressed()) return false;
    regi_.Edit();
    regi_.SetField("SeqNo", ++seqNo);
    regi_.Update();
    long long rin = regi_["RIN"].AsLong();
    bool children = regi_["Children"].AsBool();
    auto [at, first] = entries_.try_emplace(rin);
    Entry& entry = at->second;
    if (first) {
      entry.gen = regi_["Gen"].AsLong();
      entry.seqNo = seqNo;
      entry.firstRow = regi_.GetBookmark();
      entry.firstRowChildren = children;
      entry.firstRowFamily = regi_["Marr"].AsLong() > 0;
    }
    entry.hasEntry = entry.hasEntry || children;
  }
  return true;
}

std::string ModiReg::GenPage(long long gen) const {
  return newPage_ ? gs_.PageName(PageNumberPart(gen)) : gs_.PageName("0001");
}

std::string ModiReg::EntryLink(long long rin) const {
  auto at = entries_.find(rin);
  if (at == entries_.end() || !at->second.hasEntry) return {};
  return GenPage(at->second.gen) + "#" + std::to_string(at->second.seqNo);
}

void ModiReg::ModiRegGenerations() {
  long long last = 0;  // the last generation that has entries
  for (const auto& [rin, entry] : entries_) {
    if (entry.hasEntry) last = std::max(last, entry.gen);
  }
  gs_.GenString = "Generations: ";
  for (long long g = 1; g <= last; ++g) {
    gs_.GenString += "[<A HREF='" + GenPage(g) + "#G" + std::to_string(g) + "'> " +
                     std::to_string(g) + "</A> ] ";
  }
  WriteGenerationLinks();
}

void ModiReg::WriteGenerationLinks() {
  gs_.WriteHTMLLine(gs_.Modern() ? "<p class=\"generations\">" + gs_.GenString + "</p>"
                                 : "<CENTER>" + gs_.GenString + "</CENTER>");
}

std::string ModiReg::Centred(const std::string& inner) const {
  return gs_.Modern() ? "<p class=\"turn\">" + inner + "</p>"
                      : "<BR><BR><CENTER>" + inner + "</CENTER>";
}

void ModiReg::WritePages() {
  gs_.OpenPage(gs_.Outfile);
  gs_.HtmlHead();
  ModiRegGenerations();

  bool firstPage = true;
  regi_.Index("Gen");
  regi_.MoveFirst();
  while (!regi_.Eof()) {
    long long g = regi_["Gen"].AsLong();
    gs_.Outfile = GenPage(g);
    gs_.ShowStatus("Creating " + gs_.PagePath(gs_.Outfile).string());
    // The user may press Cancel here, but the writing pass goes on to the end of the pages.
    gs_.CancelPressed();

    // The descendants of the generation without an entry before the first with one.
    while (!regi_.Eof() && regi_["Gen"].AsLong() == g && !HasEntry(regi_["RIN"].AsLong())) {
      regi_.MoveNext();
    }
    if (regi_.Eof()) break;
    if (regi_["Gen"].AsLong() != g) continue;  // a generation without entries has no section

    if (newPage_) {
      if (g > 1) {
        std::string turn = "<A HREF='" + gs_.NextFile + "'> Next Generation </A>";
        if (g > 2) turn += "&nbsp;&nbsp;<A HREF='" + gs_.LastFile + "'> Previous Generation </A>";
        gs_.WriteHTMLLine(Centred(turn));
        gs_.HtmlFoot();
        gs_.ClosePage();
        gs_.LastFile = GenPage(g - 1);
        gs_.NextFile = GenPage(g + 1);
        gs_.OpenPage(gs_.Outfile);
        gs_.Nav.label = GenerationWord(g) + " Generation";
        gs_.Nav.prev = gs_.LastFile;
        gs_.HtmlHead();
        WriteGenerationLinks();
        firstPage = false;
      } else {
        gs_.NextFile = GenPage(2);
      }
    }
    std::string gen = std::to_string(g);
    if (gs_.Modern()) {
      gs_.WriteHTMLLine("<h2 class=\"generation\" id=\"G" + gen + "\">" + GenerationWord(g) +
                        " Generation</h2>");
    } else {
      gs_.WriteHTMLLine("<HR><BR>");
    gs_.WriteHTMLLine("<A NAME = 'G" + gen + "'>");
    gs_.WriteHTMLLine("<FONT SIZE='+" + std::to_string(gs_.GenFontSize()) +
                      "' COLOR=" + gs_.GenColour() + "><CENTER>" + GenerationWord(g) +
                      " Generation</CENTER></FONT><P>");
    }

    // The descendants of generation g, each with the rows of all his or her families.
    while (!regi_.Eof() && regi_["Gen"].AsLong() == g) {
      long long rin = regi_["RIN"].AsLong();
      std::vector<Row> rows;
      for (; !regi_.Eof() && regi_["RIN"].AsLong() == rin && regi_["Gen"].AsLong() == g;
           regi_.MoveNext()) {
        rows.push_back({regi_.GetBookmark(), regi_["MRIN"].AsLong(), regi_["Children"].AsBool()});
      }
      if (!HasEntry(rin)) continue;
      bool more = !regi_.Eof();
      db::Recordset::Bookmark next = more ? regi_.GetBookmark() : 0;
      WriteEntry(rin, rows);
      if (more) {
        regi_.SetBookmark(next);
      } else {
        regi_.MoveLast();  // back to the end of the table
        regi_.MoveNext();
      }
    }
  }

  if (newPage_ && !firstPage) {
    gs_.WriteHTMLLine(Centred("<A HREF='" + gs_.LastFile + "'> Previous Generation </A>"));
  }
  gs_.HtmlFoot();
  gs_.ClosePage();
}

std::string ModiReg::NameOf(const Person& person) const {
  return gs_.Modern() ? ReportRun::ShownName(person) : DisplayName(person);
}

bool ModiReg::HasEntry(long long rin) const {
  auto at = entries_.find(rin);
  return at != entries_.end() && at->second.hasEntry;
}

void ModiReg::WriteEntry(long long rin, const std::vector<Row>& rows) {
  const Entry& entry = entries_.at(rin);
  std::string number = std::to_string(entry.seqNo);
  const Person self = gs_.Load(rin).value();  // every row's RIN was found by the fill
  bool male = self.Sex == "M";
  if (gs_.Modern()) {
    gs_.WriteHTMLLine("<p class=\"entry\" id=\"" + number + "\"><span class=\"name\" id=\"I" +
                      std::to_string(rin) + "\">" + number + ". " + ReportRun::ShownName(self) +
                      "</span>");
    gs_.AddToSearch(self, GenPage(entry.gen) + "#I" + std::to_string(rin));
  } else {
    gs_.WriteHTMLLine("<P>" + gs_.NameFont() + number + ". " + "<A NAME='" + number + "'>" +
                      DisplayName(self) + "</A></FONT>");
  }
  gs_.WriteHTMLLine("<P>" + ParentsSentenceOf(self));
  gs_.WriteHTMLLine(BirthOf(self, noParentInfo_, gs_.Rule).Text);
  gs_.WriteHTMLLine(DeathOf(self, gs_.Rule).Text);

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    // A first marriage without children is told in the parent's child list.
    if (i == 0 && !row.children) continue;
    regi_.SetBookmark(row.at);
    bool noSpouse = WriteMarriage(self, "<P>");
    if (!row.children) continue;
    gs_.WriteHTMLLine(noSpouse ? std::string("<P>") + (male ? "He " : "She ") +
                                     "had the following children:"
                               : std::string("<P>They had the following children:"));
    gs_.WriteHTMLLine("<OL TYPE=i>");
    for (long long child : children_[row.mrin]) WriteChild(child);
    gs_.WriteHTMLLine("</OL>");
  }

  if (gs_.Settings().InclNotes && !gs_.Hidden(rin)) FamReport(gs_).FamRepNotesPrint(rin);
}

void ModiReg::WriteChild(long long child) {
  auto at = entries_.find(child);
  if (at == entries_.end()) {
    throw std::logic_error("child " + std::to_string(child) + " has no register row");
  }
  const Entry& entry = at->second;
  const Person person = gs_.Load(child).value();  // listed only when found
  std::string line =
      "<LI> (" + common::HtmlEscape(person.Sex) + ") - " + std::to_string(entry.seqNo) + "  ";
  std::string name = NameOf(person);
  if (entry.firstRowChildren) {
    gs_.WriteHTMLLine(line + "<A HREF='" + GenPage(entry.gen) + "#" + std::to_string(entry.seqNo) +
                      "'>" + name + "</A>");
  } else {
    gs_.WriteHTMLLine(line + name);
  }
  gs_.WriteHTMLLine("<BR>" + BirthOf(person, noParentInfo_, gs_.Rule).Text);
  gs_.WriteHTMLLine(DeathOf(person, gs_.Rule).Text);
  // A child without an entry: the first marriage and the spouse are told here. Without any
  // family there is nothing to tell (no spouse, date or place).
  if (entry.firstRowChildren || !entry.firstRowFamily) return;
  regi_.SetBookmark(entry.firstRow);
  WriteMarriage(person, "");
}

std::string ModiReg::ParentsSentenceOf(const Person& person) {
  std::optional<db::Parents> parents = db::ParentsOf(gs_.Tree(), person.Rin);
  // A parent's name links to the parent's entry, when there is one.
  auto name = [this](long long rin) -> std::optional<std::string> {
    std::optional<Person> parent = gs_.Load(rin);
    if (!parent) return std::nullopt;
    std::string target = EntryLink(rin);
    std::string shown = NameOf(*parent);
    return target.empty() ? shown : "<A HREF='" + target + "'>" + shown + "</A>";
  };
  std::optional<std::string> father, mother;
  if (parents) {
    father = name(parents->husb);
    mother = name(parents->wife);
  }
  ParentsSentence sentence = ParentsOf(person, parents.has_value(), father, mother);
  noParentInfo_ = sentence.NoParentInfo;
  return sentence.Text;
}

bool ModiReg::WriteMarriage(const Person& person, std::string_view lead) {
  Marriage marriage = CurrentMarriage(regi_);
  std::optional<Person> spouse = gs_.Load(marriage.Spouse);
  // A couple's marriage is a detail of both: withheld when either of them is.
  if (gs_.Hidden(person.Rin) || gs_.Hidden(marriage.Spouse)) marriage.MarrDate = marriage.MarrPlac = "";
  MarriageSentence sentence = MarriageOf(person, marriage, spouse, gs_.Rule);
  std::string parents, birth, death;
  if (spouse) {
    // The spouse's birth sentence reads the flag of the parents sentence before it; the
    // spouse's own parents sentence, first on the page, leaves the flag for the next.
    birth = BirthOf(*spouse, noParentInfo_, gs_.Rule).Text;
    death = DeathOf(*spouse, gs_.Rule).Text;
    parents = ParentsSentenceOf(*spouse);
  }
  gs_.WriteHTMLLine(std::string(lead) + sentence.Text);
  gs_.WriteHTMLLine(parents);
  gs_.WriteHTMLLine(birth);
  gs_.WriteHTMLLine(death);
  return sentence.NoSpouse;
}

void ModiRegList(ReportRun& gs) { ModiReg(gs).ModiRegList(); }

}  // namespace kw::report
