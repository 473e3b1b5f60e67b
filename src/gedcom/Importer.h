// One import's reading of GEDCOM lines: the parse state, the dispatcher ProcessLine and the
// routines it hands lines to, which turn individual and family records into IndiTbl, FamTbl,
// NotesTbl and ChildTbl records and resolve cross-references through the work tables.
//
// Lines are read at fixed columns: the level in column 1, the tag from column 3, the value from
// column 8 after a four-letter tag and from column 7 after SEX, DIV and AGE. A level-0 line
// holding "INDI" starts an individual, one holding "FAM" a family; every other record is
// skipped, except that the text of a note record ("0 @N1@ NOTE" with its level-1 CONT and CONC
// lines) is kept for the individuals' NOTE lines that point to it. Level-1 lines fill the current
// individual or family. Level-2 lines belong to the level-1 line they stand under: DATE, PLAC
// and AGE to the event it opens (BIRT, BAPM, DEAT, BURI, MARR; under any other line they are
// not stored), CONT and CONC to an individual's NOTE (under any other line they are not stored).
//
// Notes: an individual's NOTE lines make one NotesTbl record, its paragraphs separated by two
// line breaks; each NOTE and CONT line adds its value trimmed and a space, a CONC line joins its
// value to the line before (the space after that line taken back, the spaces that line ended
// with kept). A NOTE that points to a note record ("1 NOTE @N1@") stands for that record's text,
// put in at the end of the import; a pointer to a note record the file does not hold stays as
// written. A NOTE in a family record is not stored in NotesTbl, which holds individuals' notes.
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
#include "gedcom/NoteRecords.h"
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
// without an event to go to; CONT and CONC lines that do not continue an individual's NOTE; the
// NOTE lines of family records; lines of level 3 and deeper and lines without a level; a CHIL,
// HUSB or WIFE that names no individual read so far, or a HUSB or WIFE outside a family record;
// note text that would pass the note's limit. The lines that open an event (BIRT, BAPM, DEAT,
// BURI, MARR) count as stored, and so do the lines of a note record whose text some NOTE line
// took (the level-0 line and the CONT and CONC lines of the text).
using UnstoredCounts = std::map<std::pair<std::string, std::string>, long>;

// How the import read the lines that are easily taken for the wrong field, for its summary.
struct ReadingCounts {
  // DATE, PLAC and AGE lines that stand under a level-1 line that opens no event (or right under
  // a level-0 line) while an event was read earlier: they belong to their own line, not to that
  // event. By the line's tag and the level-1 tag ("" under a level-0 line): {"DATE", "OCCU"}.
  std::map<std::pair<std::string, std::string>, long> KeptFromEvent;
  long NotesFilled = 0;    // NOTE pointers given the text of their note records
  long NotesMissing = 0;   // NOTE pointers to a note record the file does not hold
  long FamilyNotes = 0;    // NOTE lines in family records (not filed under an individual)
  long JoinedLines = 0;    // CONC lines joined to the note line before them
  long ContElsewhere = 0;  // CONT lines under a level-1 line other than an individual's NOTE
  bool operator==(const ReadingCounts&) const = default;
};

// The event that level-2 DATE, PLAC and AGE lines go to: set by the level-1 line that opens it
// (BIRT, BAPM, DEAT, BURI, MARR) and cleared by every other level-1 line and every level-0 line.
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
  // Writes what is still held, gives the NOTE pointers their note records' texts, then empties
  // the work tables and builds the deferred indexes.
  void Finish();

  // The lines counted so far (see UnstoredCounts).
  UnstoredCounts Unstored() const;
  const ReadingCounts& Reading() const { return reading_; }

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
  bool JoinNote(const LineParts& line);
  bool Continue(const LineParts& line);
  // Note records: the level-0 line, a level-1 line of the record, and the record's end.
  void StartNoteRecord(const LineParts& line);
  void NoteRecordLine(const LineParts& line);
  void EndNoteRecord();
  void FillNotePointers();
  bool UpdateHusb(const LineParts& line);
  bool UpdateWife(const LineParts& line);
  bool AddChil(const LineParts& line);
  bool LinkSpouse(const LineParts& line, bool husband);

  // Sets the date or place field (`place`) of the event in context: an individual's field, or
  // the family's for MARR.
  bool UpdateEvent(std::string_view value, bool place);
  // Counts a DATE, PLAC or AGE line that has no event to go to while a context `carried` across
  // the lines before would have given it one.
  void CountKept(const LineParts& line, bool carried);
  // Runs a routine's body; a failure becomes an ImportFailure whose text is `head`,
  // `separator`, the line number and the description, and (when given) `separator` and
  // `suffix`.
  template <class Body>
  auto Trap(std::string_view head, std::string_view separator, Body&& body,
            std::string_view suffix = {});
  void CountUnstored(const LineParts& line);

  TreeWriter writer_;
  NoteRecords noteRecords_;
  std::string lineBreak_;
  long lineNumber_ = 0;

  // Parse state.
  bool skipping_ = false;     // the current level-0 record is neither individual nor family
  bool inFam_ = false;        // the last level-0 line holds "FAM"
  bool inFamRecord_ = false;  // the current record is a family
  Event event_ = Event::None;
  // The event a context kept across other lines would give (counted for the summary only).
  Event carriedEvent_ = Event::None;
  std::string level1Tag_;  // the tag of the current level-1 line; "" right after a level-0 line
  // What the current level-1 line is, for the CONT and CONC lines under it.
  enum class Under { Other, IndiNote, FamNote };
  Under under_ = Under::Other;
  // The individual's note: whether its last line was stored (a CONC joins only to a stored
  // line), and the spaces that line ended with (trimmed off, kept when a CONC joins to it).
  bool noteLineStored_ = false;
  std::string noteTrailing_;
  // The note record being read: its identifier, its text so far (as a note is built, without
  // the final space) and the CONT and CONC lines that text holds.
  bool inNoteRecord_ = false;
  std::string noteId_;
  std::string noteText_;
  std::string noteRecordTrailing_;
  bool noteRecordLineStored_ = false;
  long noteCont_ = 0;
  long noteConc_ = 0;
  ReadingCounts reading_;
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
