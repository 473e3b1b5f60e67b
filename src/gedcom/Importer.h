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

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "gedcom/GedLine.h"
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

// The event that level-2 DATE, PLAC and AGE lines go to: set by the level-1 line that opens it
// (BIRT, BAPM, DEAT, BURI, MARR) and cleared by any other level-1 tag that no routine takes.
enum class Event { None, Birt, Bapm, Deat, Buri, Marr };

class Importer {
 public:
  // `lineBreak` separates note paragraphs (CR LF).
  Importer(db::Tree& tree, std::string lineBreak);

  // Starts an import (inside its transaction): empties the work tables and takes the
  // numbering base (the highest RIN and MRIN in the tree).
  void Start();
  // Processes one line (without its terminator).
  void ProcessLine(std::string_view cLine);
  // Writes what is still held, then empties the work tables and builds the deferred indexes.
  void Finish();

  // The lines counted so far (see UnstoredCounts).
  UnstoredCounts Unstored() const;

  // The number the record of the last level-0 line became: its RIN when it was read as an
  // individual, its MRIN when read as a family, else 0.
  long RecordNumber() const {
    return recordKind_ == "INDI" ? currRin_ : recordKind_ == "FAM" ? currFam_ : 0;
  }

 private:
  // A routine that takes one kind of line; it returns whether the line put something into the
  // tree.
  using Routine = bool (Importer::*)(const LineParts&);
  struct Route {
    std::uint32_t code;  // Code of the tag
    bool threeLetters;   // compared as three characters (SEX, DIV, AGE) instead of four
    Routine routine;
  };
  static const Route kLevel1[];
  static const Route kLevel2[];
  static Routine Find(const Route* routes, std::size_t count, const LineParts& line);

  bool Dispatch(const LineParts& line);
  bool Level0(const LineParts& line);
  bool Level1(const LineParts& line);
  bool Level2(const LineParts& line);

  void AddIndi(const LineParts& line);
  long AddFam(const LineParts& line);
  bool UpdateName(const LineParts& line);
  bool UpdateTitl(const LineParts& line);
  bool UpdateRefn(const LineParts& line);
  bool UpdateSex(const LineParts& line);
  bool UpdateOccu(const LineParts& line);
  bool UpdateDiv(const LineParts& line);
  bool UpdateFams(const LineParts& line);
  bool UpdateDate(const LineParts& line);
  bool UpdatePlac(const LineParts& line);
  bool UpdateAge(const LineParts& line);
  bool NewNote(const LineParts& line);
  void AddNote();
  bool UpdateNote(const LineParts& line);
  bool UpdateHusb(const LineParts& line);
  bool UpdateWife(const LineParts& line);
  bool AddChil(const LineParts& line);
  bool LinkSpouse(const LineParts& line, bool husband);

  // Sets the date or place field (`place`) of the event in context: an individual's field, or
  // the family's for MARR.
  bool UpdateEvent(std::string_view value, bool place);
  // Runs a routine's body; a failure becomes an ImportFailure whose text is `head`,
  // `separator`, the line number and the description, and (when given) `separator` and
  // `suffix`.
  template <class Body>
  auto Trap(std::string_view head, std::string_view separator, Body&& body,
            std::string_view suffix = {});
  void CountUnstored(const LineParts& line);

  TreeWriter writer_;
  std::string lineBreak_;
  long lineNumber_ = 0;

  // Parse state.
  bool skipping_ = false;  // the current level-0 record is neither individual nor family
  bool inFam_ = false;     // the last level-0 line holds "FAM"
  Event event_ = Event::None;
  long marriageNo_ = 0;  // FAMS lines so far in the current individual record
  long currRin_ = 0;     // RIN of the current individual
  long currFam_ = 0;     // MRIN of the current family
  long rin_ = 0;         // the last RIN given out
  long mrin_ = 0;        // the last MRIN given out

  // The counts of unstored lines: by record kind, then by tag. Looked up by the text of the
  // line itself (no key is built); the current record kind's counts are found once per record.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  template <class T>
  using TextMap = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;
  void SetRecordKind(std::string_view kind);
  TextMap<TextMap<long>> unstored_;
  std::string recordKind_;               // of the current level-0 record
  TextMap<long>* kindCounts_ = nullptr;  // its counts; nullptr before the first
  // In front of the maps, for tags of up to seven bytes: the count of a (kind, tag) met lately,
  // in a slot chosen by both (the maps' elements stay where they are as the maps grow).
  struct RecentCount {
    const TextMap<long>* kind = nullptr;
    std::uint64_t tag = 0;  // the tag's bytes, its length in the top byte
    long* count = nullptr;
  };
  std::array<RecentCount, 64> recentCounts_{};
};

}  // namespace kw::gedcom
