// The Modified Register report (ModiRegList.cpp describes the pages and the passes).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/Recordset.h"
#include "db/TreeQueries.h"
#include "report/Person.h"

namespace kw::report {

class ReportRun;

class ModiReg {
 public:
  explicit ModiReg(ReportRun& gs);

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
    std::vector<db::FamilyOfPerson> families;
    std::vector<bool> withChildren;  // per family: a child of it is in IndiTbl
    std::size_t family = 0;          // families started so far
    std::vector<long long> children;
    std::size_t child = 0;  // children of the current family taken so far
  };
  // What the pages need to know of a descendant, gathered by the numbering.
  struct Entry {
    long long gen = 0;    // of the first row: the generation of the entry
    long long seqNo = 0;  // of the first row: the number and the anchor
    db::Recordset::Bookmark firstRow = 0;
    bool firstRowChildren = false;  // the name in the parent's child list is a link
    bool firstRowFamily = false;    // the first row has a family (Marr above 0)
    bool hasEntry = false;          // some row has children
  };
  // One row of the descendant whose entry is written.
  struct Row {
    db::Recordset::Bookmark at = 0;
    long long mrin = 0;
    bool children = false;
  };

  // Deletes the rows of the last run; false when cancelled.
  bool ClearTable();
  // Adds the rows of the individual current in IndiTbl (generation `genNumber`) and of all the
  // descendants; false when cancelled.
  bool ModiRegGen(long long genNumber);
  // The rows of a walked descendant: one per family, or one with Marr 0 without families.
  void AddRows(const Level& level);
  // Gives the rows SeqNo 1, 2, 3 ... in generation order and gathers the entries; false when
  // cancelled.
  bool Number();
  // Builds GenString and writes it as the generation link line.
  void ModiRegGenerations();
  void WriteGenerationLinks();
  // A line of links between the generation pages, centred (a paragraph of its own on modern
  // pages).
  std::string Centred(const std::string& inner) const;
  void WritePages();
  void WriteEntry(long long rin, const std::vector<Row>& rows);
  // One line of a child list, with the child's sentences.
  void WriteChild(long long child);
  // The parents sentence of `person`, the names linked to the parents' entries; leaves
  // noParentInfo_.
  std::string ParentsSentenceOf(const Person& person);
  // The marriage sentence of `person` for the current RegiTbl row (after `lead`), then the
  // spouse's parents, birth and death sentences. True when the spouse is not in the tree.
  bool WriteMarriage(const Person& person, std::string_view lead);

  // The person's name as the pages write it in a child list or a parents sentence.
  std::string NameOf(const Person& person) const;
  bool HasEntry(long long rin) const;
  // The page that holds generation `gen`.
  std::string GenPage(long long gen) const;
  // "page#number" of a person's entry; "" when the person has none.
  std::string EntryLink(long long rin) const;

  ReportRun& gs_;
  db::Recordset& indi_;
  db::Recordset& fam_;
  db::Recordset& child_;
  db::Recordset& regi_;
  bool newPage_ = false;
  // As the last parents sentence left it: the next birth sentence names a person without known
  // parents instead of saying "He" or "She".
  bool noParentInfo_ = false;
  std::unordered_map<long long, Entry> entries_;  // by RIN
  // The children in IndiTbl of the families walked, by MRIN, in ChildTbl order.
  std::unordered_map<long long, std::vector<long long>> children_;
};

}  // namespace kw::report
