// The Family Group Records report: one record for every individual in RIN order, spread over
// numbered pages of FileMax records, every name in a record a link to that person's own record.
// After the pages come the surname list and index of names (SurnameList.h) and the GENDEX file
// (Gendex.h) when the options ask for them.
//
// The report numbers the individuals first: 1, 2, 3 ... in RIN order, which is also the order of
// the records, so the number tells on which page a person's record lies (db::NumberIndividuals:
// a tree open for writing keeps them in IndiTbl.SeqNo afterwards, as it always has).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/FamilyLinks.h"
#include "db/Recordset.h"
#include "db/TableRows.h"
#include "db/TreeQueries.h"
#include "report/Content.h"
#include "report/Person.h"

namespace kw::report {

class ReportRun;
class RecordRenderer;

// The names of the report's numbered pages and the links to a person's record, fixed for one
// run: the trimmed file prefix, the extension and the number of records a page.
struct FamPages {
  std::string prefix;
  std::string extension;
  long long fileMax = 1;
  // The run's numbering of the individuals (NumberIndividuals), once made.
  const db::SequenceNumbers* numbers = nullptr;
  // Where a person's entry is when it is not on these pages (the family web site's person
  // pages); Href asks it when set.
  std::function<std::string(long long rin)> personHref = {};

  // The run's prefix and extension with `fileMax`, the "Individuals Per File" text. Throws
  // std::invalid_argument when it is not a whole number above 0.
  static FamPages FromRun(const ReportRun& gs, const std::string& fileMax);

  // "fam0001.htm" for page 1; page numbers above 9999 keep all their digits ("fam10000.htm").
  std::string Page(long long pageNo) const;
  // The page that holds the record numbered `seqNo`.
  std::string PageOf(long long seqNo) const;
  // PageOf(seqNo) + "#I" + rin: the anchor of a person's record.
  std::string Href(long long seqNo, long long rin) const;
};

// A note as the lines of its notes block, each trimmed and without its line break (not yet
// escaped). A line ends at the first CR LF within 81 characters; otherwise it is the longest
// piece of at most 81 characters that ends with a space or at the end of the note. A run of
// more than 81 characters without either is cut after 81 characters (a little earlier rather
// than inside a UTF-8 character or between CR and LF), so nothing of the note is lost. An empty
// line of the note gives an empty line.
std::vector<std::string> NoteLines(std::string_view note);

class FamReport {
 public:
  explicit FamReport(ReportRun& gs);

  // The whole report: numbering, the record pages, then the surname list, the index and the
  // GENDEX file as chosen. A cancel ends it as the progress window's Cancel promises: the page
  // being written is closed without its foot and nothing more is written (a cancel during the
  // surname list or index leaves an empty gendex.txt when that file is chosen).
  // The pages go through `out`.
  void FamReportList(RecordRenderer& out);

  // The text of the individual's notes (the first notes row); nothing without one.
  std::optional<std::string> NotesOf(long long rin) { return NoteOf(rin); }

 private:
  // Numbers every individual (db::NumberIndividuals) for pages_; false when cancelled.
  bool NumberIndividuals();
  // Writes every record; false when cancelled.
  bool WriteRecords();
  // The record of the current IndiTbl record, the individual `rin`: what it shows of the
  // individual is read first; the parents and families, whose relatives are looked up through
  // a record set of their own, follow (IndiTbl stays on the individual).
  FamilyRecord RecordOf(long long rin, bool male, bool firstOnPage);
  // A relative as the record shows them.
  RecordRelative RelativeOf(long long rin);

  // A table walked in the order of an index on a RIN field alongside the records, which come
  // in RIN order: what db::ParentFamilyOf, db::FamiliesOf and a seek in NotesTbl find for one
  // individual, each a step or two on from the last individual's instead of a query of its own.
  struct Walk {
    std::unique_ptr<db::Recordset> rs;
    db::Recordset::FieldId key{};
    bool started = false;
  };
  // Opens the walks; the parts seek as before without them (the Modified Register's notes).
  void StartWalks();
  // Moves the walk to its first record whose key is `rin` or beyond (keys only grow from call
  // to call); true when the key is `rin`.
  static bool Reach(Walk& walk, long long rin);
  // The MRIN of the individual's first family as a child (db::ParentFamilyOf).
  std::optional<long long> ParentFamily(long long rin);
  // The individual's families (db::FamiliesOf).
  std::vector<db::FamilyOfPerson> Families(long long rin, bool male);
  // The text of the individual's first notes row; nothing without one.
  std::optional<std::string> NoteOf(long long rin);
  // Starts page `pageNo` with its head.
  void OpenPage(long long pageNo);
  // The back links (with the surname list), the foot, and the file closed.
  void ClosePage();
  // What the links and the child lines need of a person met as parent, spouse or child.
  struct Relative {
    bool filled = false;   // the slot holds a lookup
    bool found = false;    // the RIN has an IndiTbl record
    bool omitted = false;  // the "Omit Dates if born after" rule holds
    bool hidden = false;   // modern pages withhold the person's details
    std::uint32_t nameLength = 0;
    long long rin = 0;
    long long seqNo = 0;
    // The name, then the dates of a child line, as the renderer describes them
    // (RecordRenderer::Name, Dates): one string for both.
    std::string text{};
    std::string_view Name() const { return std::string_view(text).substr(0, nameLength); }
    std::string_view Dates() const { return std::string_view(text).substr(nameLength); }
  };
  // The relative with this RIN, looked up in IndiTbl (through a record set of its own, so that
  // the walk stays where it is) unless met lately. Parents, spouses and children lie far apart
  // in RIN order (about a generation), so the table of people met holds a good part of the
  // tree, up to a fixed number of slots.
  const Relative& FindRelative(long long rin);
  // Fills `slot` from the current record of `indi`, the person `rin`.
  void FillRelative(Relative& slot, const db::Recordset& indi, long long rin);
  // Keeps the individual of the current record (`rin`) at hand until the walk has passed
  // `until`, the last of the spouses and children whose records will ask for them: the table of
  // people met forgets those a generation behind, and a parent is asked for by every child.
  void KeepForLater(long long rin, long long until);
  // Empties the tables of relatives and families met (the numbers are new), each with no more
  // slots than the tree has people.
  void ClearLookups();
  // Gives back the memory of the record walk's tables and record sets when the records are
  // written: the surname list, index and GENDEX that follow need none of it.
  void ReleaseLookups();
  // A family met as a parent family or as one of the individual's own: its spouses and its
  // children (ChildTbl rows in their order), each read once while the family stays in the
  // table of the last families met.
  struct Family {
    long long mrin = 0;
    bool spousesRead = false;
    bool found = false;  // the MRIN has a FamTbl record
    long long husb = 0, wife = 0;
    bool childrenRead = false;
    std::vector<long long> children{};
  };
  Family& FamilySlot(long long mrin);
  // The children of every family, read in one walk of ChildTbl when the record walk starts (a
  // seek of ChildTbl for each family costs more). None when a number is no Long (a damaged
  // tree): the seeks answer then.
  void ReadChildLinks();
  std::optional<db::ChildLinks> childLinks_;
  // The family's spouses, looked up in FamTbl (index "MRIN") unless met lately.
  const Family& FindFamily(long long mrin);
  // The RINs of the family's children, read from ChildTbl unless met lately.
  const std::vector<long long>& ChildrenOf(long long mrin);
  long long pageCount_ = 1;

  ReportRun& gs_;
  RecordRenderer* out_ = nullptr;  // the renderer of FamReportList
  Person record_;                  // the individual of the record being written, as shown
  db::Recordset& indi_;
  std::unique_ptr<db::Recordset> relativeTbl_;  // IndiTbl, for FindRelative alone
  std::unique_ptr<db::Recordset> aheadTbl_;     // IndiTbl in RIN order ahead of the lookups
  bool walking_ = false;
  Walk parentWalk_, husbWalk_, wifeWalk_, notesWalk_;
  struct FamFields {
    db::Recordset::FieldId mrin, husb, wife, marrNo, marrDate, marrPlac, div;
  };
  FamFields famFields_{};
  db::Recordset::FieldId childMrin_{}, noteText_{};
  std::optional<PersonFields> personFields_;
  db::Recordset& fam_;
  db::Recordset& child_;
  db::Recordset& notes_;
  // The positions of the fields the record walk reads, found once when FamReportList starts
  // (the notes block, which the Modified Register prints too, reads by name).
  struct Fields {
    using Id = db::Recordset::FieldId;
    Id rin, sex, birtDate, birtPlac, bapmDate, bapmPlac, deatDate, deatPlac, buriDate, buriPlac,
        occu, refn;
  };
  void FindFields();
  Fields fields_{};
  FamPages pages_;
  db::SequenceNumbers numbers_;
  bool withSurnames_ = false;
  std::vector<Relative> relatives_;               // slot: RIN modulo the size
  std::unordered_map<long long, Relative> kept_;  // see KeepForLater
  // (until, RIN) of the people kept, the one to let go first on top.
  std::priority_queue<std::pair<long long, long long>, std::vector<std::pair<long long, long long>>,
                      std::greater<>>
      keptUntil_;
  std::vector<Family> families_;  // slot: MRIN modulo the size
};

}  // namespace kw::report
