// One GEDCOM record as the import keeps it whole: its level-0 line and every line under it, in
// file order, with continuation lines (CONT, CONC) joined into the value of the line they
// continue. The import hands each record, once read to its end, to whatever keeps the whole
// record: the generic line tables (every line, so that an export can write the file back) and
// the tables of facts, names, sources, citations, notes, media, places and links built from them.
#pragma once

#include <string>
#include <vector>

namespace kw::gedcom {

// A line under a record (level 1 and deeper).
struct KeptLine {
  int level = 1;
  std::string xref;   // the line's own cross-reference identifier without its "@"s ("" mostly)
  std::string tag;    // as written ("BIRT", "_UID", "DATE"...)
  std::string value;  // the value, CONT joined with "\n" and CONC joined directly; a pointer
                      // ("@S1@") as written
};

struct KeptRecord {
  long recNo = 0;     // 1, 2, ... in file order over the whole import
  std::string tag;    // "INDI", "FAM", "SOUR", "REPO", "NOTE", "OBJE", "SUBM", "SNOTE", "_LOC"...
  std::string xref;   // the record's identifier without its "@"s ("" when it has none)
  std::string value;  // the level-0 line's value (a NOTE record's text), continuations joined
  long rin = 0;       // the IndiTbl RIN of an individual, the FamTbl MRIN of a family; else 0
  std::vector<KeptLine> lines;
};

}  // namespace kw::gedcom
