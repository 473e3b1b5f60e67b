// Whole tables read once each.
#include "db/TableScans.h"

#include "common/Text.h"
#include "db/Database.h"
#include "db/RecordLines.h"
#include "db/Statement.h"

namespace kw::db {

using detail::Statement;

namespace {

// Reads the column type first so a Null field becomes nullopt instead of whatever ColumnInt gives
// for it; ScanSpouses and ScanMarriageDates keep a missing spouse apart from a real RIN this way.
std::optional<long long> IntOrNothing(const Statement& s, int column) {
  if (s.ColumnType(column) == SQLITE_NULL) return std::nullopt;
  return s.ColumnInt(column);
}

}  // namespace

void ScanLives(Database& db, const std::function<void(const LifeRow&)>& row) {
  // SQLite works out Died as column 6: each of the five fields, Null taken as '', is trimmed and
  // the results joined, and a non-empty join gives 1. For example, DeatDate Null and BuriPlac '
  // Hull ' join to 'Hull', so Died is true.
  Statement indi(db.Handle(),
                 "SELECT RIN, BirtDate, BapmDate, AdopDate, DeatDate, BuriDate, "
                 "trim(coalesce(DeatDate, '')) || trim(coalesce(DeatPlac, '')) || "
                 "trim(coalesce(DeatAge, '')) || trim(coalesce(BuriDate, '')) || "
                 "trim(coalesce(BuriPlac, '')) <> '' "
                 "FROM IndiTbl WHERE RIN IS NOT NULL");
  // One row object serves every record; each Step refills its text views, so they hold only until
  // the next call of row.
  LifeRow r;
  while (indi.Step()) {
    r.Rin = indi.ColumnInt(0);
    r.BirtDate = indi.ColumnText(1);
    r.BapmDate = indi.ColumnText(2);
    r.AdopDate = indi.ColumnText(3);
    r.DeatDate = indi.ColumnText(4);
    r.BuriDate = indi.ColumnText(5);
    r.Died = indi.ColumnInt(6) != 0;
    row(r);
  }
}

void ScanFactDates(Database& db, const std::function<void(const FactDateRow&)>& row) {
  // Returns before preparing, since the statement names a table such a tree lacks.
  if (!db.HasTable("Fact")) return;
  // A BURI fact with a Null Date still passes by its tag, while a BIRT fact whose Date is only
  // spaces is dropped; Rin 0 is dropped too.
  Statement facts(db.Handle(),
                  "SELECT Rin, OnFamily, Tag, Date FROM Fact "
                  "WHERE Rin IS NOT NULL AND Rin <> 0 AND "
                  "(trim(coalesce(Date, '')) <> '' OR Tag IN ('DEAT', 'BURI', 'CREM'))");
  FactDateRow r;
  while (facts.Step()) {
    r.Rin = facts.ColumnInt(0);
    r.OnFamily = facts.ColumnInt(1) != 0;
    r.Tag = facts.ColumnText(2);
    r.Date = facts.ColumnText(3);
    row(r);
  }
}

void ScanSpouses(Database& db, const std::function<void(const SpousesRow&)>& row) {
  Statement fam(db.Handle(), "SELECT MRIN, Husb, Wife FROM FamTbl WHERE MRIN IS NOT NULL");
  SpousesRow r;
  while (fam.Step()) {
    r.Mrin = fam.ColumnInt(0);
    r.Husb = IntOrNothing(fam, 1);
    r.Wife = IntOrNothing(fam, 2);
    row(r);
  }
}

void ScanChildren(Database& db, const std::function<void(const ChildRow&)>& row) {
  Statement children(db.Handle(),
                     "SELECT MRIN, RIN FROM ChildTbl WHERE MRIN IS NOT NULL AND RIN IS NOT NULL");
  while (children.Step()) row({children.ColumnInt(0), children.ColumnInt(1)});
}

void ScanNamesAndDates(Database& db, const std::function<void(const NamesAndDatesRow&)>& row) {
  Statement people(db.Handle(),
                   "SELECT RIN, GivenNames, Surname, BirtDate, BapmDate, DeatDate, BuriDate, "
                   "BirtPlac, BapmPlac, DeatPlac, BuriPlac, Occu FROM IndiTbl");
  NamesAndDatesRow r;
  while (people.Step()) {
    r.Rin = people.ColumnInt(0);
    r.GivenNames = people.ColumnText(1);
    r.Surname = people.ColumnText(2);
    // Columns 3 to 6 fill Dates and columns 7 to 10 fill Places, in select order; for i = 2, Dates
    // gets column 5, DeatDate.
    for (int i = 0; i < 4; ++i) r.Dates[static_cast<std::size_t>(i)] = people.ColumnText(3 + i);
    for (int i = 0; i < 4; ++i) r.Places[static_cast<std::size_t>(i)] = people.ColumnText(7 + i);
    r.Occu = people.ColumnText(11);
    row(r);
  }
}

void ScanMarriageDates(Database& db, const std::function<void(const MarriageRow&)>& row) {
  // A family is skipped only when its date and place are both Null or blank once trimmed.
  Statement families(db.Handle(),
                     "SELECT Husb, Wife, MarrDate, MarrPlac FROM FamTbl "
                     "WHERE trim(coalesce(MarrDate, '')) || trim(coalesce(MarrPlac, '')) <> ''");
  MarriageRow r;
  while (families.Step()) {
    r.Husb = IntOrNothing(families, 0);
    r.Wife = IntOrNothing(families, 1);
    r.MarrDate = families.ColumnText(2);
    r.MarrPlac = families.ColumnText(3);
    row(r);
  }
}

std::string HeaderTitle(Database& db) {
  // A TITL of any header before a FILE of any, each the first in record order.
  std::string title, file;
  EachKeptHeader(db, [&](const StoredRecord& header) {
    for (const StoredLine& line : header.lines) {
      // Only level-1 lines whose value is not all spaces count; the stored value itself is kept
      // untrimmed.
      if (line.level != 1 || common::Trim(line.value).empty()) continue;
      if (line.tag == "TITL" && title.empty()) title = line.value;
      if (line.tag == "FILE" && file.empty()) file = line.value;
    }
  });
  // A header whose TITL value is blank and whose FILE value is royal.ged gives royal.ged; with
  // neither line, both stay empty and "" comes back.
  return title.empty() ? file : title;
}

void ScanNotes(Database& db, const std::function<void(const NotesTblRow&)>& row) {
  Statement notes(db.Handle(),
                  "SELECT RIN, Notes FROM NotesTbl "
                  "WHERE RIN IS NOT NULL AND trim(coalesce(Notes, '')) <> ''");
  NotesTblRow r;
  while (notes.Step()) {
    r.Rin = notes.ColumnInt(0);
    r.Notes = notes.ColumnText(1);
    row(r);
  }
}

}  // namespace kw::db
