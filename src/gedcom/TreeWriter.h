// Puts what the import reads into the open tree. The individual, the family and the note that
// lines are being read for are held here and written once each, when another record of their
// table is needed or when the import ends, instead of once per line; the tree ends up the same,
// records added in the same order. The families this import adds are held in memory (compactly)
// until it ends, since their FAM records come after the individuals that made them: each is
// then written once, complete. The child links are written at once. Each mapping of one of the
// file's cross-reference numbers to a RIN or MRIN is added as a row of the work table IndiXRef
// or FamXRef (one prepared insert), and kept in memory as well, where the lookups find it
// without a query.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/Recordset.h"
#include "db/TableRows.h"
#include "db/Tree.h"

namespace kw::gedcom {

// The IndiTbl fields the import fills from lines.
enum class IndiField {
  GivenNames,
  Surname,
  Titl,
  Occu,
  Refn,
  Sex,
  BirtDate,
  BirtPlac,
  BapmDate,
  BapmPlac,
  DeatDate,
  DeatPlac,
  DeatAge,
  BuriDate,
  BuriPlac
};
inline constexpr std::size_t kIndiFields = 15;

// The FamTbl text fields the import fills from lines.
enum class FamField { MarrDate, MarrPlac, Div };
inline constexpr std::size_t kFamFields = 3;

// The most characters a note takes, counted in bytes as the file has them (a note is never cut
// inside a line, so no character is split); a line that would make it longer is dropped.
inline constexpr std::size_t kMaxNoteLength = 64436;

class TreeWriter {
  using FieldId = db::Recordset::FieldId;

 public:
  explicit TreeWriter(db::Tree& tree);

  // The highest RIN in IndiTbl / MRIN in FamTbl, 0 for an empty table.
  long GetLastIndi();
  long GetLastFam();

  // Inside the import's transaction: the indexes the import never seeks on are built once the
  // records are in (BuildDeferredIndex, or the commit) instead of kept up to date record by
  // record: always the work tables' (empty by then), and when the tree holds few individuals
  // those it fills in random order (IndiTbl's names, FamTbl's husbands and wives, both of
  // ChildTbl's).
  void DeferIndexes();
  void BuildDeferredIndex();

  // Deletes every row of FamXRef, then of IndiXRef (a tree may hold some from an earlier
  // version), and forgets every cross-reference number mapped so far.
  void EmptyWorkTables();

  // A new individual: every text field "", Sex "U", SeqNo Null.
  void NewIndi(long rin);
  // A new family: Husb 0, Wife 0, the marriage number, MarrDate "", MarrPlac "", Div "N".
  // Throws GedcomError for a marriage number that does not fit its field.
  void NewFam(long mrin, long marrNo);

  // Sets a field of the individual / family with that number; a text longer than its field is
  // cut to the field's size. False when the tree has no such record (nothing is changed).
  bool SetIndi(long rin, IndiField field, std::string_view value);
  // Sets the surname, in capitals by Unicode's rules.
  bool SetSurname(long rin, std::string_view value);
  bool SetFam(long mrin, FamField field, std::string_view value);
  // Sets Husb (or Wife) to a RIN.
  bool SetSpouse(long mrin, bool husband, long rin);

  // Notes: each individual has at most one NotesTbl record.
  bool HasNote(long rin);
  // Gives the individual a NotesTbl record with the text "".
  void AddNoteRecord(long rin);
  // Appends `a` and `b` to the individual's note unless it has none or the note would pass
  // kMaxNoteLength bytes. True when appended.
  bool AppendToNote(long rin, std::string_view a, std::string_view b);
  // Joins `text` to the note's last line: the space that ends the note gives way to `text` and
  // a space. False (nothing changed) when the individual has no note, the note does not end in
  // a space, or it would pass kMaxNoteLength bytes.
  bool JoinToNote(long rin, std::string_view text);
  // The length in bytes of the note changed last.
  std::size_t HeldNoteSize() const { return note_.text[0].size(); }
  // Replaces the `length` bytes at `at` of the individual's note with `text` when they are
  // `expected`; `text` is cut at the start of a character so that the note does not pass
  // kMaxNoteLength bytes. Returns how many bytes longer the note became (negative: shorter), or
  // nothing when the individual has no note or the bytes differ.
  std::optional<long> ReplaceInNote(long rin, std::size_t at, std::string_view expected,
                                    std::string_view text);

  // The RIN / MRIN mapped to a cross-reference number (the first one given for it), and
  // mapping one. Cross-reference numbers run from 0 to kMaxXref; a RIN or MRIN that does not
  // fit a Long field throws GedcomError.
  std::optional<long> FindIndi(long xref) const { return indiXrefs_.Find(xref); }
  std::optional<long> FindFam(long xref) const { return famXrefs_.Find(xref); }
  void AddIndiXref(long xref, long rin);
  void AddFamXref(long xref, long mrin);

  // A ChildTbl row.
  void AddChild(long mrin, long rin);

  // Writes everything still held.
  void Flush();

 private:
  // A record held in memory: which one, whether the tree has it, the fields changed since read.
  template <std::size_t N>
  struct Held {
    bool held = false;     // the slot stands for record `number`
    long number = 0;       // RIN or MRIN
    bool present = false;  // the tree has the record (or will: isNew)
    bool isNew = false;    // added by this import and not written yet
    db::Recordset::Bookmark bookmark = 0;
    std::array<std::string, N> text{};
    std::uint32_t changed = 0;  // one bit per field
    void Reset(long n);
  };
  struct Fam : Held<kFamFields> {
    long husb = 0;
    long wife = 0;
    long marrNo = 0;
  };

  // Makes record `number` of the table the held one of `slot`, writing the one held before
  // (`flush`) and reading the new one's place (and its first text field, when `textField` is
  // given) from the tree. True when the tree has the record.
  template <std::size_t N>
  bool Select(Held<N>& slot, long number, db::Recordset& table, const char* index,
              void (TreeWriter::*flush)(), const FieldId* textField = nullptr);
  // Cross-reference numbers (0 to 2^31 - 1) to the first RIN / MRIN added for each. Files
  // mostly number their records densely from 1 up: numbers up to a bound that grows with the
  // numbers held go to a plain array (four bytes each), the others to a hash table (open
  // addressing, eight bytes a slot, at most half full).
  class XrefMap {
   public:
    std::optional<long> Find(long xref) const {
      if (xref >= 0 && static_cast<std::size_t>(xref) < dense_.size() && dense_[xref] != kNone) {
        return dense_[xref];
      }
      if (used_ == 0) return std::nullopt;
      return FindSparse(xref);
    }
    // Keeps the first number given for a cross-reference number; numbers are 0 to 2^31 - 1.
    void Add(long xref, long number);
    void Clear();

   private:
    static constexpr std::int32_t kNone = -1;
    struct Slot {
      std::uint32_t key = 0;  // xref + 1; 0: empty
      std::int32_t value = 0;
    };
    std::optional<long> FindSparse(long xref) const;
    void AddSparse(long xref, long number);
    std::size_t Home(std::uint32_t key) const;
    std::vector<std::int32_t> dense_;  // kNone: not mapped here
    std::size_t held_ = 0;             // numbers mapped, in either part
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
  };
  static void AddXref(XrefMap& map, db::RowAppender& rows, long xref, long number);

  // Writes the held record: adds it (`key` = its number) or saves its changed text fields;
  // `extra(table, isNew)` sets the other fields.
  template <std::size_t N, class Extra>
  void Write(Held<N>& slot, db::Recordset& table, FieldId key, const std::array<FieldId, N>& fields,
             Extra&& extra);
  void FlushIndi();
  void FlushFam();
  void FlushNote();

  // The families added by this import, MRIN firstNewMrin_ onwards, held until Flush: their text
  // fields are pieces of famText_ (a later value is added; the earlier one stays unused). Both
  // grow in blocks, never copied to a larger place.
  struct NewFamily {
    std::int32_t husb = 0;
    std::int32_t wife = 0;
    std::int16_t marrNo = 0;
    std::array<std::uint32_t, kFamFields> at{};    // FamText::Add's places
    std::array<std::uint32_t, kFamFields> size{};  // lengths
  };
  class FamText {
   public:
    // Keeps `text`; returns its place.
    std::uint32_t Add(std::string_view text);
    std::string_view Get(std::uint32_t at, std::uint32_t size) const;
    void Clear();

   private:
    std::vector<std::string> blocks_;
  };
  NewFamily* HeldFamily(long mrin);
  void WriteNewFamilies();
  std::deque<NewFamily> newFams_;
  long firstNewMrin_ = 0;
  FamText famText_;
  std::uint32_t noDivision_ = 0;  // the place of "N"
  // The individuals added by this import (RIN firstNewRin_ onwards, in a row) and which of
  // them have been given a note, so that a note's first line needs no query.
  long firstNewRin_ = 0;
  long newRins_ = 0;
  std::vector<bool> noteAdded_;
  bool IsNewIndi(long rin) const {
    return newRins_ > 0 && rin >= firstNewRin_ && rin - firstNewRin_ < newRins_;
  }

  db::Tree& tree_;
  Held<kIndiFields> indi_;
  Fam fam_;
  Held<1> note_;
  std::array<std::size_t, kIndiFields> indiSizes_{};  // field sizes; 0 = any length
  std::array<std::size_t, kFamFields> famSizes_{};
  // The positions of the fields written, found once.
  struct Fields {
    explicit Fields(db::Tree& tree);
    std::array<FieldId, kIndiFields> indi;
    FieldId indiRin, adopDate, adopPlac;
    std::array<FieldId, kFamFields> fam;
    FieldId famMrin, husb, wife, marrNo;
    std::array<FieldId, 1> note;
    FieldId noteRin;
    FieldId childMrin, childRin;
  };
  Fields fields_;
  // The cross-reference numbers mapped since EmptyWorkTables, and the inserts of their rows.
  XrefMap indiXrefs_;
  XrefMap famXrefs_;
  db::RowAppender indiXrefRows_;
  db::RowAppender famXrefRows_;
};

// The numbers of individuals and families of the whole tree.
struct Counts {
  long individuals = 0;
  long families = 0;
};

// Writes the database path and the numbers of individuals and families of the whole tree into
// its one StatsTbl record, and returns those numbers.
Counts RefreshCounts(db::Tree& tree, const std::string& dbPath);

}  // namespace kw::gedcom
