// The Modified Register report (ModiRegList.cpp describes the pages and the passes).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/FamilyLinks.h"
#include "db/Recordset.h"
#include "db/TableRows.h"
#include "report/Content.h"
#include "report/Person.h"

namespace kw::report {

class ReportRun;
class RegisterRenderer;

class ModiReg {
 public:
  ModiReg(ReportRun& gs, RegisterRenderer& out);

  // The whole report, the start individual being current in IndiTbl. A cancel during the
  // clearing, the fill or the numbering ends it without a page and leaves the progress window
  // asked for; the writing pass does not stop.
  void ModiRegList();

 private:
  // A descendant being walked by the fill: the families and, of the family being walked, the
  // children.
  struct Level {
    long long rin = 0;
    long long gen = 0;
    bool male = false;                        // walked as a husband
    std::span<const std::uint32_t> families;  // positions in the links
    std::vector<bool> withChildren;           // per family: a child of it is in IndiTbl
    std::size_t family = 0;                   // families started so far
    std::span<const db::FamilyLinks::Number> children;
    std::size_t child = 0;  // children of the current family taken so far
  };
  // One row of RegiTbl as the fill adds it; `family` is a position in the links, or kNoFamily
  // for the row of a descendant without families (Marr 0).
  static constexpr std::uint32_t kNoFamily = 0xFFFFFFFF;
  // Numbers as RegiTbl's Long fields hold them (32-bit): a register row each of hundreds of
  // thousands of descendants stays small.
  struct Row {
    std::int32_t gen = 0;
    std::int32_t rin = 0;
    std::uint32_t family = kNoFamily;
    std::uint32_t marr = 0;
    std::int32_t spouse = 0;
    bool children = false;
  };
  // What the pages need to know of a descendant, gathered by the numbering.
  struct Entry {
    std::int32_t rin = 0;
    std::int32_t gen = 0;           // of the first row: the generation of the entry
    std::int32_t seqNo = 0;         // of the first row: the number and the anchor
    std::uint32_t firstRow = 0;     // in rows_
    bool firstRowChildren = false;  // the name in the parent's child list is a link
    bool firstRowFamily = false;    // the first row has a family (Marr above 0)
    bool hasEntry = false;          // some row has children
  };

  // Deletes the rows of the last run; false when cancelled.
  bool ClearTable();
  // Gathers the rows of the individual current in IndiTbl (generation `genNumber`) and of all
  // the descendants; false when cancelled.
  bool ModiRegGen(long long genNumber);
  // The rows of a walked descendant: one per family, or one with Marr 0 without families.
  void AddRows(const Level& level);
  // Puts the rows in generation order, numbers them SeqNo 1, 2, 3 ... in that order, gathers
  // the entries and adds the rows to RegiTbl in the order the fill found them; false when
  // cancelled.
  bool Number();
  // Adds the rows to RegiTbl in the order the fill found them, with their SeqNo (0 for all when
  // `seqNos` is empty).
  void AddToTable(const std::vector<std::int32_t>& seqNos);
  // The pages of the generations 1 .. the last with an entry (the generation links).
  std::vector<std::string> GenerationPages() const;
  void WritePages();
  // The entry of the descendant `rin`, with the rows of all their families.
  void WriteEntry(long long rin, std::span<const std::uint32_t> rows);
  // A child of a family's list; `person` as the pages may show them.
  RegisterChild ChildOf(long long child, const Person& person);
  // The parents sentence of `person`, the names linked to the parents' entries; leaves
  // noParentInfo_.
  Sentence ParentsSentenceOf(const Person& person);
  // The marriage of `person` in the family of `row`, with the spouse's sentences.
  RegisterMarriage MarriageOf(const Person& person, const Row& row);
  // The person `rin` as the pages may show them (ReportRun::Shown); nothing when not in the tree.
  std::optional<Person> Load(long long rin);

  bool HasEntry(long long rin) const;
  // The entry of a descendant; null for a person the fill did not reach.
  const Entry* EntryOf(long long rin) const;
  // The page that holds generation `gen`.
  std::string GenPage(long long gen) const;
  // "page#number" of a person's entry; "" when the person has none.
  std::string EntryLink(long long rin) const;

  ReportRun& gs_;
  RegisterRenderer& out_;
  db::Recordset& indi_;
  db::Recordset& regi_;
  db::FamilyLinks links_;
  PersonReader people_;
  db::KeyedRows sexes_;     // a person's Sex by bookmark
  db::KeyedRows marriage_;  // a family's MarrDate, MarrPlac and Div by bookmark
  bool newPage_ = false;
  // As the last parents sentence left it: the next birth sentence names a person without known
  // parents instead of saying "He" or "She".
  bool noParentInfo_ = false;
  std::vector<Entry> entries_;  // by RIN, ascending
  // The rows in the order the fill found them, and their positions in generation order.
  std::vector<Row> rows_;
  std::vector<std::uint32_t> byGen_;
};

}  // namespace kw::report
