// The Modified Register report: the descendants of the start individual generation by
// generation. Every descendant has a number; one with children has an entry (name, parents,
// birth, death, each marriage with the spouse and the children as a roman-numbered list whose
// names link to the children's own entries).
//
// Three passes over the rows of the work table RegiTbl, kept in memory: the fill walks the
// descendants and finds one row per descendant and family, the numbering gives the rows SeqNo
// 1, 2, 3 ... in generation order and adds them to RegiTbl (in the order found, numbered), and
// the writing pass takes the rows by generation and writes the pages (one page, or one per
// generation with "New Page Each Generation").
//
// Rows: a descendant's first row describes the first family (or none: Marr 0), each further
// family has a row of its own with the same Gen and RIN; Marr is the family's position among
// the descendant's families (1, 2, ...), taken in MarrNo order. A person reached along a second
// line of descent (or through a cycle) keeps the rows, number and entry of the first meeting.
// A descendant's number and anchor are the SeqNo of the first row.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/Text.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/TreeQueries.h"
#include "report/FamReport.h"
#include "report/ModiReg.h"
#include "report/Renderer.h"
#include "report/ReportRun.h"
#include "report/Reports.h"

namespace kw::report {

ModiReg::ModiReg(ReportRun& gs, RegisterRenderer& out)
    : gs_(gs),
      out_(out),
      indi_(*gs.Tree().IndiTbl),
      regi_(*gs.Tree().RegiTbl),
      links_(*gs.Tree().Db),
      people_(*gs.Tree().Db, &links_),
      sexes_(*gs.Tree().Db, "IndiTbl", "rowid", {"Sex"}),
      marriage_(*gs.Tree().Db, "FamTbl", "rowid", {"MarrDate", "MarrPlac", "Div"}) {}

void ModiReg::ModiRegList() {
  gs_.SetTitle(ReportTypeName(gs_.Settings().Type));
  newPage_ = gs_.Settings().NewPage;
  gs_.ShowProgress();

  // A cancel in any of the first three passes ends the report without a page.
  if (!ClearTable()) return;
  if (!ModiRegGen(1) || !Number()) return;
  WritePages();
}

bool ModiReg::ClearTable() {
  return db::ClearTable(*gs_.Tree().Db, "RegiTbl", "SeqNo", [this] { return gs_.CancelPressed(); });
}

bool ModiReg::ModiRegGen(long long genNumber) {
  std::vector<Level> levels;
  std::vector<bool> walked(links_.People());  // by position in the links
  rows_.clear();
  // The person `rin` reached in generation `gen`: a level for the walk, unless the person was
  // walked before (the rows of the first meeting stand).
  auto enter = [&](long long rin, long long gen) {
    if (gs_.CancelPressed()) return false;
    const std::size_t person = links_.PositionOf(rin).value();  // always in the tree
    if (walked[person]) return true;
    walked[person] = true;
    Level level;
    level.rin = rin;
    level.gen = gen;
    const std::optional<std::int64_t> row = links_.RowOf(rin);
    const bool male = row && sexes_.Find(*row) && sexes_.Text(0) == "M";
    level.male = male;
    level.families = links_.FamiliesOf(rin, male);
    level.withChildren.assign(level.families.size(), false);
    levels.push_back(std::move(level));
    return true;
  };

  bool cancelled = !enter(indi_["RIN"].AsLong(), genNumber);
  while (!cancelled && !levels.empty()) {
    Level& top = levels.back();
    if (top.child < top.children.size()) {
      long long child = top.children[top.child++];
      if (!links_.HasPerson(child)) continue;  // a child link to nobody: not listed
      top.withChildren[top.family - 1] = true;
      cancelled = !enter(child, top.gen + 1);
    } else if (top.family < top.families.size()) {
      top.children = links_.ChildrenOf(links_.FamilyAt(top.families[top.family++]).mrin);
      top.child = 0;
    } else {
      // No row of this generation is added during a descendant's walk, so the rows added now
      // stand where the descendant was first met among the rows of the generation.
      AddRows(top);
      levels.pop_back();
    }
  }
  if (cancelled) AddToTable({});  // the rows found so far, not numbered
  return !cancelled;
}

void ModiReg::AddRows(const Level& level) {
  std::size_t rows = std::max<std::size_t>(level.families.size(), 1);
  for (std::size_t i = 0; i < rows; ++i) {
    Row row;
    row.gen = static_cast<std::int32_t>(level.gen);
    row.rin = static_cast<std::int32_t>(level.rin);
    if (i < level.families.size()) {
      row.family = level.families[i];
      const db::FamilyLinks::Family& family = links_.FamilyAt(row.family);
      row.spouse = level.male ? family.wife : family.husb;
      row.marr = static_cast<std::uint32_t>(i + 1);
      row.children = level.withChildren[i];
    }
    rows_.push_back(row);
  }
}

void ModiReg::AddToTable(const std::vector<std::int32_t>& seqNos) {
  const db::Recordset::FieldId seqNo = regi_.FieldOf("SeqNo"), rin = regi_.FieldOf("RIN"),
                               gen = regi_.FieldOf("Gen"), marr = regi_.FieldOf("Marr"),
                               spouse = regi_.FieldOf("Spouse"), mrin = regi_.FieldOf("MRIN"),
                               marrDate = regi_.FieldOf("MarrDate"),
                               marrPlac = regi_.FieldOf("MarrPlac"), div = regi_.FieldOf("Div"),
                               children = regi_.FieldOf("Children");
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const Row& row = rows_[i];
    regi_.AddNew();
    regi_.SetField(seqNo, seqNos.empty() ? 0 : seqNos[i]);
    regi_.SetField(rin, row.rin);
    regi_.SetField(gen, row.gen);
    regi_.SetField(marr, static_cast<long long>(row.marr));
    if (row.family != kNoFamily) {
      const db::FamilyLinks::Family& family = links_.FamilyAt(row.family);
      regi_.SetField(spouse, row.spouse);
      regi_.SetField(mrin, family.mrin);
      marriage_.Find(family.row);
      regi_.SetField(marrDate, marriage_.Field(0));
      regi_.SetField(marrPlac, marriage_.Field(1));
      regi_.SetField(div, marriage_.Field(2));
      if (row.children) regi_.SetField(children, true);
    }
    regi_.Update();
  }
}

bool ModiReg::Number() {
  entries_.clear();
  // Generation order: by Gen, and within a generation in the order the rows were found.
  byGen_.resize(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) byGen_[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(byGen_.begin(), byGen_.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return rows_[a].gen < rows_[b].gen; });
  std::vector<std::int32_t> seqNos(rows_.size(), 0);
  std::int32_t seqNo = 0;
  for (std::uint32_t at : byGen_) {
    if (gs_.CancelPressed()) {
      AddToTable(seqNos);  // the rows numbered so far keep their numbers
      return false;
    }
    seqNos[at] = ++seqNo;
    const Row& row = rows_[at];
    // A descendant's rows were added together and keep together in generation order: the
    // first of them starts the entry.
    if (entries_.empty() || entries_.back().rin != row.rin) {
      entries_.push_back({row.rin, row.gen, seqNo, at, row.children, row.marr > 0, false});
    }
    entries_.back().hasEntry = entries_.back().hasEntry || row.children;
  }
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.rin < b.rin; });
  AddToTable(seqNos);
  return true;
}

std::string ModiReg::GenPage(long long gen) const {
  return newPage_ ? gs_.PageName(PageNumberPart(gen)) : gs_.PageName("0001");
}

const ModiReg::Entry* ModiReg::EntryOf(long long rin) const {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), rin,
                             [](const Entry& entry, long long key) { return entry.rin < key; });
  return at != entries_.end() && at->rin == rin ? &*at : nullptr;
}

std::string ModiReg::EntryLink(long long rin) const {
  const Entry* entry = EntryOf(rin);
  if (entry == nullptr || !entry->hasEntry) return {};
  return GenPage(entry->gen) + "#" + std::to_string(entry->seqNo);
}

std::vector<std::string> ModiReg::GenerationPages() const {
  long long last = 0;  // the last generation that has entries
  for (const Entry& entry : entries_) {
    if (entry.hasEntry) last = std::max<long long>(last, entry.gen);
  }
  std::vector<std::string> pages;
  for (long long g = 1; g <= last; ++g) pages.push_back(GenPage(g));
  return pages;
}

void ModiReg::WritePages() {
  const std::vector<std::string> generations = GenerationPages();
  RegisterPage page;
  page.file = gs_.PageName("0001");
  page.generations = &generations;
  gs_.OpenPage(page.file);
  out_.BeginPage(page);

  bool firstPage = true;
  std::size_t at = 0;  // in byGen_
  auto genAt = [&] { return rows_[byGen_[at]].gen; };
  auto rinAt = [&] { return rows_[byGen_[at]].rin; };
  const std::size_t end = byGen_.size();
  while (at < end) {
    long long g = genAt();
    const std::string outfile = GenPage(g);
    gs_.ShowStatus("Creating " + gs_.PagePath(outfile).string());
    // The user may press Cancel here, but the writing pass goes on to the end of the pages.
    gs_.CancelPressed();

    // The descendants of the generation without an entry before the first with one.
    while (at < end && genAt() == g && !HasEntry(rinAt())) ++at;
    if (at == end) break;
    if (genAt() != g) continue;  // a generation without entries has no section

    if (newPage_ && g > 1) {
      // The page ending turns to this generation's page and, from the third on, back to the
      // page before it.
      page.next = outfile;
      out_.EndPage(page);
      gs_.ClosePage();
      page.file = outfile;
      page.generation = g;
      page.previous = GenPage(g - 1);
      page.next.clear();
      gs_.OpenPage(page.file);
      out_.BeginPage(page);
      firstPage = false;
    }
    out_.Generation(g);

    // The descendants of generation g, each with the rows of all his or her families.
    while (at < end && genAt() == g) {
      const long long person = rinAt();
      const std::size_t first = at;
      while (at < end && rinAt() == person && genAt() == g) ++at;
      if (HasEntry(person)) WriteEntry(person, std::span(byGen_).subspan(first, at - first));
    }
  }

  if (!newPage_ || firstPage) page.previous.clear();
  page.next.clear();
  out_.EndPage(page);
  gs_.ClosePage();
}

bool ModiReg::HasEntry(long long rin) const {
  const Entry* entry = EntryOf(rin);
  return entry != nullptr && entry->hasEntry;
}

void ModiReg::WriteEntry(long long rin, std::span<const std::uint32_t> rows) {
  const Entry& found = *EntryOf(rin);     // written only for descendants with an entry
  const Person self = Load(rin).value();  // every row's RIN was found by the fill
  RegisterEntry entry;
  entry.number = found.seqNo;
  entry.person = &self;
  entry.parents = ParentsSentenceOf(self);
  entry.birth = BirthOf(self, noParentInfo_, gs_.Rule()).Said;
  entry.death = DeathOf(self, gs_.Rule()).Said;

  // The children of every family, read first so that the people stay put.
  std::vector<std::vector<std::pair<long long, Person>>> children(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows_[rows[i]];
    if (!row.children) continue;
    std::span<const db::FamilyLinks::Number> rins =
        links_.ChildrenOf(links_.FamilyAt(row.family).mrin);
    std::vector<std::optional<Person>> people = people_.LoadAll(rins);
    // The children in IndiTbl (a link to nobody is not listed).
    for (std::size_t c = 0; c < rins.size(); ++c) {
      if (people[c]) children[i].emplace_back(rins[c], gs_.Shown(std::move(*people[c])));
    }
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows_[rows[i]];
    // A first marriage without children is told in the parent's child list.
    if (i == 0 && !row.children) continue;
    RegisterFamily family;
    family.marriage = MarriageOf(self, row);
    family.withChildren = row.children;
    if (row.children) {
      for (const auto& [child, person] : children[i])
        family.children.push_back(ChildOf(child, person));
    }
    entry.families.push_back(std::move(family));
  }

  if (gs_.Settings().InclNotes && !gs_.Hidden(rin)) {
    entry.notes = FamReport(gs_).NotesOf(rin);
  }
  out_.Entry(entry);
}

RegisterChild ModiReg::ChildOf(long long child, const Person& person) {
  const Entry* found = EntryOf(child);
  if (found == nullptr) {
    throw std::logic_error("child " + std::to_string(child) + " has no register row");
  }
  const Entry& entry = *found;
  RegisterChild line;
  line.number = entry.seqNo;
  line.person = &person;
  if (entry.firstRowChildren) line.target = GenPage(entry.gen) + "#" + std::to_string(entry.seqNo);
  line.birth = BirthOf(person, noParentInfo_, gs_.Rule()).Said;
  line.death = DeathOf(person, gs_.Rule()).Said;
  // A child without an entry: the first marriage and the spouse are told here. Without any
  // family there is nothing to tell (no spouse, date or place).
  if (!entry.firstRowChildren && entry.firstRowFamily) {
    line.married = true;
    line.marriage = MarriageOf(person, rows_[entry.firstRow]);
  }
  return line;
}

Sentence ModiReg::ParentsSentenceOf(const Person& person) {
  std::optional<db::Parents> parents = links_.ParentsOf(person.Rin);
  // A parent's name links to the parent's entry, when there is one.
  auto name = [this](long long rin) -> std::optional<Part> {
    std::optional<Person> parent = Load(rin);
    if (!parent) return std::nullopt;
    Sentence named;
    named.Name(*parent, EntryLink(rin));
    return named.parts.front();
  };
  std::optional<Part> father, mother;
  if (parents) {
    father = name(parents->husb);
    mother = name(parents->wife);
  }
  ParentsSentence sentence = ParentsOf(person, parents.has_value(), father, mother);
  noParentInfo_ = sentence.NoParentInfo;
  return std::move(sentence.Said);
}

RegisterMarriage ModiReg::MarriageOf(const Person& person, const Row& row) {
  marriage_.Find(links_.FamilyAt(row.family).row);
  Marriage marriage{row.marr, row.spouse, std::string(marriage_.Text(0)),
                    std::string(marriage_.Text(1)), std::string(marriage_.Text(2))};
  std::optional<Person> spouse = Load(marriage.Spouse);
  // A couple's marriage is a detail of both: withheld when either of them is.
  if (gs_.Hidden(person.Rin) || gs_.Hidden(marriage.Spouse))
    marriage.MarrDate = marriage.MarrPlac = "";
  MarriageSentence sentence = report::MarriageOf(person, marriage, spouse, gs_.Rule());
  RegisterMarriage told;
  told.marriage = std::move(sentence.Said);
  told.further = sentence.Further;
  told.noSpouse = sentence.NoSpouse;
  if (spouse) {
    // The spouse's birth sentence reads the flag of the parents sentence before it; the
    // spouse's own parents sentence, first on the page, leaves the flag for the next.
    told.spouseBirth = BirthOf(*spouse, noParentInfo_, gs_.Rule()).Said;
    told.spouseDeath = DeathOf(*spouse, gs_.Rule()).Said;
    told.spouseParents = ParentsSentenceOf(*spouse);
  }
  return told;
}

std::optional<Person> ModiReg::Load(long long rin) {
  std::optional<Person> person = people_.Load(rin);
  if (person) *person = gs_.Shown(std::move(*person));
  return person;
}

void ModiRegList(ReportRun& gs, RegisterRenderer& out) { ModiReg(gs, out).ModiRegList(); }

void ModiRegList(ReportRun& gs) {
  std::unique_ptr<RegisterRenderer> out = RegisterRendererFor(gs);
  ModiRegList(gs, *out);
}

}  // namespace kw::report
