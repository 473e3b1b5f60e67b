// One import's reading of GEDCOM lines: the parse state, the dispatcher ProcessLine and the
// routines it hands lines to, which turn individual and family records into IndiTbl, FamTbl,
// NotesTbl and ChildTbl records and resolve cross-references through the work tables.
//
// Lines are read at fixed columns: the level in column 1, the tag from column 3, the value from
// column 8 after a four-letter tag and from column 7 after SEX, DIV and AGE. A level-0 line
// holding "INDI" starts an individual, one holding "FAM" a family; every other record is
// skipped. Level-1 lines fill the current individual or family (a NOTE in a family record goes
// to the individual read last); any other level-1 tag sets the event (BIRT, BAPM, DEAT, BURI,
// MARR, or none) that the following level-2 DATE, PLAC and AGE lines belong to.
//
// Errors: each routine turns a failure into an ImportFailure whose text is the message the user
// is shown ("Error in UpdateName", the line break, what went wrong and in which line).
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "gedcom/TreeWriter.h"

namespace kw::gedcom {

// A routine of the import failed; what() is the whole message for the user.
class ImportFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Lines that put nothing into the tree, counted by the kind of record they stand in and their
// own tag: {"INDI", "CHR"} -> 1204 means 1,204 CHR lines under individuals were not stored.
// The record kind is "INDI" or "FAM" for individuals and families, otherwise the tag of the
// level-0 line ("HEAD", "NOTE", "SOUR", "TRLR"...; "" before the first level-0 line). The tag is
// the word from column 3 (for a level-0 line, the record's tag). Counted are: every line of a
// skipped record; tags that are not taken (CHR, FAMC, SOUR, CONC...); DATE, PLAC and AGE lines
// without an event to go to; lines of level 3 and deeper and lines without a level; a CHIL, HUSB
// or WIFE that names no individual read so far, or a HUSB or WIFE outside a family record; note
// text that would pass the note's limit. The lines that open an event (BIRT, BAPM, DEAT, BURI,
// MARR) count as stored.
using UnstoredCounts = std::map<std::pair<std::string, std::string>, long>;

class Importer {
 public:
  // `lineBreak` separates note paragraphs (CR LF).
  Importer(db::Tree& tree, std::string lineBreak);

  // Starts an import: empties the work tables and takes the numbering base (the highest RIN
  // and MRIN in the tree).
  void Start();
  // Processes one line (without its terminator).
  void ProcessLine(std::string_view cLine);
  // Writes what is still held, then empties the work tables.
  void Finish();

  // The lines counted so far (see UnstoredCounts).
  UnstoredCounts Unstored() const;

  // Parse state.
  bool DoNotProcess = false;  // the current level-0 record is neither individual nor family
  bool lIndi = false;         // the last level-0 line holds "INDI"
  bool lFam = false;          // the last level-0 line holds "FAM"
  long MarriageNo = 0;        // FAMS lines so far in the current individual record
  long CurrIndi = 0;          // cross-reference number of the current individual
  long CurrRIN = 0;           // RIN of the current individual
  long CurrFam = 0;           // MRIN of the current family
  long RIN = 0;               // the last RIN given out
  long MRIN = 0;              // the last MRIN given out
  long LastRin = 0;           // the highest RIN and MRIN before the import
  long LastMrin = 0;
  // The event the next level-2 DATE, PLAC and AGE lines belong to; at most one is true.
  bool lBirt = false, lBapm = false, lDeat = false, lBuri = false, lMarr = false;

 private:
  // Each returns whether the line put something into the tree.
  bool Dispatch(std::string_view cLine);
  bool Level0(std::string_view cLine);
  bool Level1(std::string_view cLine);
  bool Level2(std::string_view cLine);

  void AddIndi(std::string_view cLine);
  long AddFam(std::string_view cLine);
  bool UpdateName(std::string_view cLine);
  bool UpdateTitl(std::string_view cLine);
  bool UpdateRefn(std::string_view cLine);
  bool UpdateSex(std::string_view cLine);
  bool UpdateOccu(std::string_view cLine);
  bool UpdateDiv(std::string_view cLine);
  bool UpdateDate(std::string_view cLine);
  bool UpdatePlac(std::string_view cLine);
  bool UpdateAge(std::string_view cLine);
  void AddNote(std::string_view cLine);
  bool UpdateNote(std::string_view cLine);
  bool UpdateHusb(std::string_view cLine);
  bool UpdateWife(std::string_view cLine);
  bool AddChil(std::string_view cLine);
  bool LinkSpouse(std::string_view cLine, bool husband);

  // Sets a field of the event in context: an individual's field, or the family's for MARR.
  bool UpdateEvent(std::string_view value, IndiField birt, IndiField bapm, IndiField deat,
                   IndiField buri, FamField marr);
  // Runs a routine's body; a failure becomes an ImportFailure whose text is `head`,
  // `separator`, the line number and the description, and (when given) `separator` and
  // `suffix`.
  template <class Body>
  auto Trap(std::string_view head, std::string_view separator, Body&& body,
            std::string_view suffix = {});
  void CountUnstored(std::string_view cLine);

  TreeWriter writer_;
  std::string lineBreak_;
  long lineNumber_ = 0;
  std::string recordKind_;  // of the current level-0 record, for the counts
  std::string countKey_;    // reused: record kind, '\x1f', tag
  std::unordered_map<std::string, long> unstored_;
};

}  // namespace kw::gedcom
