// The reader of one person's whole record.
#include "db/PersonRecord.h"

#include <algorithm>

#include "db/Database.h"
#include "db/Statement.h"

namespace kw::db {

using detail::Statement;

namespace {

std::string Text(const Statement& s, int column) { return std::string(s.ColumnText(column)); }

// A statement run to its end (or left) is reset, whatever happens in between.
struct Run {
  // A reference to the statement in use; the reset in the destructor also runs on the early return
  // from inside Read's first query.
  Statement& s;
  ~Run() { s.Reset(); }
};

// The order of these columns fixes the indexes 0 to 8 used by ReadLink; Read appends its own
// columns from index 9 on.
constexpr const char* kLinkFields =
    "RIN, GivenNames, Surname, Titl, Sex, BirtDate, BapmDate, DeatDate, BuriDate";

// Called only after a Step has found a row, so a link that is never read keeps `known` false and
// only its rin.
void ReadLink(const Statement& s, PersonLink& link) {
  link.known = true;
  link.rin = s.ColumnInt(0);
  link.givenNames = Text(s, 1);
  link.surname = Text(s, 2);
  link.titl = Text(s, 3);
  link.sex = Text(s, 4);
  link.birtDate = Text(s, 5);
  link.bapmDate = Text(s, 6);
  link.deatDate = Text(s, 7);
  link.buriDate = Text(s, 8);
}

}  // namespace

// Detail is on only when all nine detail tables exist; without them Read gives the IndiTbl fields
// and NotesTbl's notes.
PersonRecordReader::PersonRecordReader(Database& db)
    : db_(db),
      detail_(db.HasTable("Fact") && db.HasTable("PersonName") && db.HasTable("Note") &&
              db.HasTable("Citation") && db.HasTable("Source") && db.HasTable("Media") &&
              db.HasTable("MediaLink") && db.HasTable("Association") &&
              db.HasTable("FamilyChild")) {}

PersonRecordReader::~PersonRecordReader() = default;

// The SQL is compiled on the first call for a slot; later calls ignore `sql` and return the kept
// statement, so a slot must always be given the same text.
Statement& PersonRecordReader::Prepare(std::unique_ptr<Statement>& slot, const char* sql) {
  if (!slot) slot = std::make_unique<Statement>(db_.Handle(), sql);
  return *slot;
}

PersonLink PersonRecordReader::Link(std::int64_t rin) {
  Statement& s = Prepare(
      link_, (std::string("SELECT ") + kLinkFields + " FROM IndiTbl WHERE RIN = ?1").c_str());
  Run run{s};
  s.BindInt(1, rin);
  PersonLink link;
  // Set before the lookup, so an unknown RIN yields a link with that rin and `known` false.
  link.rin = rin;
  if (s.Step()) ReadLink(s, link);
  return link;
}

std::optional<std::int64_t> PersonRecordReader::FindName(const std::string& text) {
  // Trimmed given names and surname, a Null read as empty, are joined by one space and searched
  // for `text` anywhere: "ann smi" finds "Ann" "Smith". lower() folds only ASCII letters.
  Statement& s = Prepare(find_,
                         "SELECT RIN FROM IndiTbl WHERE instr(lower(trim(coalesce(GivenNames, '')) "
                         "|| ' ' || trim(coalesce(Surname, ''))), lower(?1)) > 0 "
                         "ORDER BY Surname, GivenNames LIMIT 1");
  Run run{s};
  s.BindText(1, text);
  if (!s.Step()) return std::nullopt;
  return s.ColumnInt(0);
}

std::vector<PersonLink> PersonRecordReader::Children(std::int64_t mrin) {
  std::vector<std::int64_t> rins;
  {
    // The RINs are all gathered and this statement reset before the Link lookups, so Children
    // returns them in ChildTbl rowid order; a RIN absent from IndiTbl gives a link with `known`
    // false.
    Statement& s = Prepare(children_, "SELECT RIN FROM ChildTbl WHERE MRIN = ?1 ORDER BY rowid");
    Run run{s};
    s.BindInt(1, mrin);
    while (s.Step()) rins.push_back(s.ColumnInt(0));
  }
  std::vector<PersonLink> children;
  children.reserve(rins.size());
  for (std::int64_t rin : rins) children.push_back(Link(rin));
  return children;
}

std::vector<RecordFact> PersonRecordReader::Facts(bool onFamily, std::int64_t rin,
                                                  std::int64_t* recNo) {
  std::vector<RecordFact> facts;
  Statement& s = Prepare(facts_,
                         "SELECT RecNo, LineNo, Tag, Type, Value, Date, Place, Age, Cause, Address "
                         "FROM Fact WHERE OnFamily = ?1 AND Rin = ?2 ORDER BY rowid");
  Run run{s};
  s.BindInt(1, onFamily ? 1 : 0);
  s.BindInt(2, rin);
  while (s.Step()) {
    // Only a RecNo still 0 is filled, from the first fact row, so Read keeps one already taken
    // from PersonName; the caller uses it for notes, citations, media and associations.
    if (recNo && *recNo == 0) *recNo = s.ColumnInt(0);
    RecordFact f;
    f.lineNo = s.ColumnInt(1);
    f.tag = Text(s, 2);
    f.type = Text(s, 3);
    f.value = Text(s, 4);
    f.date = Text(s, 5);
    f.place = Text(s, 6);
    f.age = Text(s, 7);
    f.cause = Text(s, 8);
    f.address = Text(s, 9);
    facts.push_back(std::move(f));
  }
  return facts;
}

void PersonRecordReader::AddNotesAndCitations(std::int64_t recNo, std::vector<RecordFact>& facts,
                                              std::vector<RecordNote>* notes,
                                              std::vector<RecordCitation>* citations) {
  // The first fact with that line number, found by a linear search; a note or citation under no
  // listed fact goes to the record's own list or, when that list is null, is dropped.
  auto factAt = [&facts](std::int64_t line) -> RecordFact* {
    for (RecordFact& f : facts) {
      if (f.lineNo == line) return &f;
    }
    return nullptr;
  };
  {
    // A pointer's text is the note record's own row (its line 0); no text is stored twice.
    Statement& s = Prepare(notes_,
                           "SELECT n.OwnerLineNo, n.Text, n.NoteRecNo, "
                           "(SELECT r.Text FROM Note r WHERE r.RecNo = n.NoteRecNo AND "
                           "r.LineNo = 0 AND n.NoteRecNo <> 0) "
                           "FROM Note n WHERE n.RecNo = ?1 AND n.LineNo > 0 ORDER BY n.LineNo");
    Run run{s};
    s.BindInt(1, recNo);
    while (s.Step()) {
      // A nonzero NoteRecNo takes the pointed note's text (column 3), otherwise the note's own
      // text (column 1).
      RecordNote note{s.ColumnInt(0), s.ColumnInt(2) != 0 ? Text(s, 3) : Text(s, 1)};
      if (RecordFact* f = factAt(note.ownerLineNo)) {
        f->notes.push_back(std::move(note));
      } else if (notes) {
        notes->push_back(std::move(note));
      }
    }
  }
  {
    // The LEFT JOIN keeps a citation whose source is text or points to no record; its title and
    // author then come from no source row.
    Statement& s = Prepare(
        citations_,
        "SELECT c.OwnerLineNo, c.SourceRecNo, c.SourceXRef, c.Page, c.Text, c.Quality, c.Date, "
        "s.Title, s.Abbreviation, s.Author "
        "FROM Citation c LEFT JOIN Source s ON s.RecNo = c.SourceRecNo AND c.SourceRecNo <> 0 "
        "WHERE c.RecNo = ?1 ORDER BY c.LineNo");
    Run run{s};
    s.BindInt(1, recNo);
    while (s.Step()) {
      RecordCitation c;
      c.ownerLineNo = s.ColumnInt(0);
      c.sourceRecNo = s.ColumnInt(1);
      c.sourceXRef = Text(s, 2);
      c.page = Text(s, 3);
      c.text = Text(s, 4);
      c.quality = Text(s, 5);
      c.date = Text(s, 6);
      c.title = Text(s, 7);
      // The abbreviation stands in when the source has no title.
      if (c.title.empty()) c.title = Text(s, 8);
      c.author = Text(s, 9);
      if (RecordFact* f = factAt(c.ownerLineNo)) {
        f->citations.push_back(std::move(c));
      } else if (citations) {
        citations->push_back(std::move(c));
      }
    }
  }
}

PersonRecord PersonRecordReader::Read(std::int64_t rin) {
  PersonRecord r;
  {
    Statement& s = Prepare(person_, (std::string("SELECT ") + kLinkFields +
                                     ", Occu, Refn, BirtPlac, BapmPlac, DeatPlac, DeatAge, "
                                     "BuriPlac FROM IndiTbl WHERE RIN = ?1")
                                        .c_str());
    Run run{s};
    s.BindInt(1, rin);
    // Set before the lookup, so an unknown RIN returns a record with this rin and `found` false.
    r.self.rin = rin;
    // No person: nothing else is read, the relatives included.
    if (!s.Step()) return r;
    ReadLink(s, r.self);
    r.occu = Text(s, 9);
    r.refn = Text(s, 10);
    r.birtPlac = Text(s, 11);
    r.bapmPlac = Text(s, 12);
    r.deatPlac = Text(s, 13);
    r.deatAge = Text(s, 14);
    r.buriPlac = Text(s, 15);
  }
  r.found = true;

  // The whole record: names, facts, notes, citations, media.
  std::int64_t recNo = 0;
  // The RecNo comes from the first PersonName row, or failing that from the first fact row.
  if (detail_) {
    {
      Statement& s = Prepare(names_,
                             "SELECT RecNo, Seq, Variant, Name, Given, Surname, Prefix, Suffix, "
                             "Nickname, Type FROM PersonName WHERE Rin = ?1 ORDER BY Seq, rowid");
      Run run{s};
      s.BindInt(1, rin);
      while (s.Step()) {
        if (recNo == 0) recNo = s.ColumnInt(0);
        r.names.push_back({s.ColumnInt(1), Text(s, 2), Text(s, 3), Text(s, 4), Text(s, 5),
                           Text(s, 6), Text(s, 7), Text(s, 8), Text(s, 9)});
      }
    }
    r.facts = Facts(false, rin, &recNo);
  }
  // Even with the detail tables, a person with no names or facts there has no RecNo, is not
  // `whole` and gets NotesTbl's notes below.
  if (recNo != 0) {
    r.whole = true;
    AddNotesAndCitations(recNo, r.facts, &r.notes, &r.citations);
    Statement& s = Prepare(media_,
                           "SELECT m.File, m.Form, m.Title FROM MediaLink l "
                           "JOIN Media m ON m.RecNo = l.MediaRecNo AND m.LineNo = 0 "
                           "WHERE l.RecNo = ?1 AND l.MediaRecNo <> 0 "
                           "UNION ALL SELECT File, Form, Title FROM Media "
                           "WHERE RecNo = ?1 AND LineNo > 0");
    Run run{s};
    s.BindInt(1, recNo);
    while (s.Step()) r.media.push_back({Text(s, 0), Text(s, 1), Text(s, 2)});
  }
  if (recNo != 0) {
    // The rows are gathered and the statement reset before the Link lookups; a TargetRin of 0
    // keeps only its xref and relation.
    std::vector<RecordAssociation> found;
    {
      Statement& s = Prepare(associations_,
                             "SELECT TargetRin, TargetXRef, Relation FROM Association "
                             "WHERE RecNo = ?1 ORDER BY LineNo");
      Run run{s};
      s.BindInt(1, recNo);
      while (s.Step()) {
        RecordAssociation a;
        a.person.rin = s.ColumnInt(0);
        a.xref = Text(s, 1);
        a.relation = Text(s, 2);
        found.push_back(std::move(a));
      }
    }
    for (RecordAssociation& a : found) {
      if (a.person.rin != 0) a.person = Link(a.person.rin);
      r.associations.push_back(std::move(a));
    }
  } else {
    Statement& s = Prepare(classicNotes_, "SELECT Notes FROM NotesTbl WHERE RIN = ?1");
    Run run{s};
    s.BindInt(1, rin);
    while (s.Step()) r.notes.push_back({0, Text(s, 0)});
  }

  // Parents and siblings: every family the person is a child of.
  std::vector<std::int64_t> parentFamilies;
  {
    // Every family the person is a child of, in ChildTbl rowid order.
    Statement& s = Prepare(childOf_, "SELECT MRIN FROM ChildTbl WHERE RIN = ?1 ORDER BY rowid");
    Run run{s};
    s.BindInt(1, rin);
    while (s.Step()) parentFamilies.push_back(s.ColumnInt(0));
  }
  for (std::int64_t mrin : parentFamilies) {
    std::string pedigree;
    // The pedigree comes from the first FamilyChild row for this child and family and is pushed
    // once for each parent, so `pedigrees` stays beside `parents`.
    if (detail_) {
      Statement& s = Prepare(pedigree_,
                             "SELECT Pedigree FROM FamilyChild WHERE ChildRin = ?1 AND Mrin = ?2 "
                             "ORDER BY rowid LIMIT 1");
      Run run{s};
      s.BindInt(1, rin);
      s.BindInt(2, mrin);
      if (s.Step()) pedigree = Text(s, 0);
    }
    std::vector<std::int64_t> parents;
    {
      Statement& s = Prepare(family_, "SELECT Husb, Wife FROM FamTbl WHERE MRIN = ?1");
      Run run{s};
      s.BindInt(1, mrin);
      // Only the first FamTbl row of the MRIN is read; a Null or 0 Husb or Wife is no parent, and
      // a family missing from FamTbl gives no parents but still gives siblings.
      if (s.Step()) {
        for (int i = 0; i < 2; ++i) {
          if (s.ColumnType(i) != SQLITE_NULL && s.ColumnInt(i) != 0)
            parents.push_back(s.ColumnInt(i));
        }
      }
    }
    for (std::int64_t p : parents) {
      r.parents.push_back(Link(p));
      r.pedigrees.push_back(pedigree);
    }
    // The person is skipped, and a child met in an earlier parent family is not listed again, so
    // each sibling appears once, at first meeting.
    for (PersonLink& child : Children(mrin)) {
      if (child.rin == rin) continue;
      bool met = std::any_of(r.siblings.begin(), r.siblings.end(),
                             [&child](const PersonLink& s) { return s.rin == child.rin; });
      if (!met) r.siblings.push_back(std::move(child));
    }
  }

  // Families as a spouse, in MarrNo order (an unnumbered family first).
  struct Found {
    std::int64_t mrin;
    std::optional<std::int64_t> marrNo;
    std::optional<std::int64_t> spouse;
    std::string marrDate, marrPlac, div;
  };
  std::vector<Found> found;
  // The families as husband are read first, then those as wife, each query in MarrNo order.
  for (bool husband : {true, false}) {
    Statement& s = husband
                       ? Prepare(asHusband_,
                                 "SELECT MRIN, MarrNo, Wife, MarrDate, MarrPlac, Div FROM FamTbl "
                                 "WHERE Husb = ?1 ORDER BY Husb, MarrNo")
                       : Prepare(asWife_,
                                 "SELECT MRIN, MarrNo, Husb, MarrDate, MarrPlac, Div FROM FamTbl "
                                 "WHERE Wife = ?1 ORDER BY Wife, MarrNo");
    Run run{s};
    s.BindInt(1, rin);
    while (s.Step()) {
      Found f{s.ColumnInt(0), std::nullopt, std::nullopt, Text(s, 3), Text(s, 4), Text(s, 5)};
      if (s.ColumnType(1) != SQLITE_NULL) f.marrNo = s.ColumnInt(1);
      // A Null or 0 spouse number leaves the family with no spouse link.
      if (s.ColumnType(2) != SQLITE_NULL && s.ColumnInt(2) != 0) f.spouse = s.ColumnInt(2);
      found.push_back(std::move(f));
    }
  }
  // A Null MarrNo counts as -1, so unnumbered families come first; the stable sort keeps equal
  // numbers in reading order: as husband MarrNo 2, as wife Null and 1, gives Null, 1, 2.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.marrNo.value_or(-1) < b.marrNo.value_or(-1);
  });
  for (Found& f : found) {
    RecordFamily family;
    family.mrin = f.mrin;
    family.marrDate = std::move(f.marrDate);
    family.marrPlac = std::move(f.marrPlac);
    family.div = std::move(f.div);
    if (f.spouse) family.spouse = Link(*f.spouse);
    if (detail_) {
      std::int64_t familyRecNo = 0;
      // Family facts are keyed by the MRIN; notes and citations outside a fact are dropped, since
      // both lists are passed as null.
      family.facts = Facts(true, f.mrin, &familyRecNo);
      if (familyRecNo != 0) AddNotesAndCitations(familyRecNo, family.facts, nullptr, nullptr);
    }
    // The children of each family in ChildTbl order, read the same way as the siblings.
    family.children = Children(f.mrin);
    r.families.push_back(std::move(family));
  }
  return r;
}

}  // namespace kw::db
