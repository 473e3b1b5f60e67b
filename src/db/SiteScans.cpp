// What the family web site reads of the whole record.
#include "db/SiteScans.h"

#include "db/Database.h"
#include "db/Statement.h"

namespace kw::db {

using detail::Statement;

namespace {

// The order of these names is the order ReadFact reads them by position: six integers (Rin to
// OnFamily, columns 0 to 5), then eleven texts from Tag at column 6 to Agency at column 16, so a
// name added or moved here must be added or moved there too.
constexpr const char* kFactColumns =
    "Rin, RecNo, LineNo, PlaceNo, SortKey, OnFamily, Tag, Type, Value, Date, Place, Age, HusbAge, "
    "WifeAge, Cause, Address, Agency";

// Reads a row whose first seventeen columns are kFactColumns in that order; FactStream and
// FamilyFacts both select them first.
void ReadFact(const Statement& s, FactRow& r) {
  r.Rin = s.ColumnInt(0);
  r.RecNo = s.ColumnInt(1);
  r.LineNo = s.ColumnInt(2);
  r.PlaceNo = s.ColumnInt(3);
  r.SortKey = s.ColumnInt(4);
  // Any nonzero stored value counts as a family's fact.
  r.OnFamily = s.ColumnInt(5) != 0;
  std::string* texts[] = {&r.Tag,     &r.Type,    &r.Value, &r.Date,    &r.Place, &r.Age,
                          &r.HusbAge, &r.WifeAge, &r.Cause, &r.Address, &r.Agency};
  int column = 6;
  // Assigning copies each text into the row, so the row stays valid after the statement's next
  // step.
  for (std::string* text : texts) text->assign(s.ColumnText(column++));
}

// `at` is the first of the nine columns of kCitationColumns; ScanSourceCitations reads its own
// extra columns from 9 on, after these.
void ReadCitation(const Statement& s, int at, CitationRow& r) {
  r.RecNo = s.ColumnInt(at);
  r.LineNo = s.ColumnInt(at + 1);
  r.OwnerLineNo = s.ColumnInt(at + 2);
  r.SourceRecNo = s.ColumnInt(at + 3);
  r.SourceXRef.assign(s.ColumnText(at + 4));
  r.Text.assign(s.ColumnText(at + 5));
  r.Page.assign(s.ColumnText(at + 6));
  r.Quality.assign(s.ColumnText(at + 7));
  r.Date.assign(s.ColumnText(at + 8));
}

// The columns carry the alias c, so every query that uses them must name Citation as c.
constexpr const char* kCitationColumns =
    "c.RecNo, c.LineNo, c.OwnerLineNo, c.SourceRecNo, c.SourceXRef, c.Text, c.Page, c.Quality, "
    "c.Date";

// The owner line at at+3 comes from the link row for a linked OBJE record and from the Media row
// for a record's own OBJE structure, depending on which half of the Media query gave the row.
void ReadMedia(const Statement& s, int at, MediaRow& r) {
  r.RecNo = s.ColumnInt(at);
  r.LineNo = s.ColumnInt(at + 1);
  r.Seq = s.ColumnInt(at + 2);
  r.OwnerLineNo = s.ColumnInt(at + 3);
  r.XRef.assign(s.ColumnText(at + 4));
  r.File.assign(s.ColumnText(at + 5));
  r.Form.assign(s.ColumnText(at + 6));
  r.Title.assign(s.ColumnText(at + 7));
}

}  // namespace

// "SortKey = 0" is 0 for a dated fact and 1 for an undated one, so undated facts sort last within
// a Rin: SortKeys 0, 5 and 3 come out as 3, 5, 0. RecNo and LineNo then keep file order among
// equal keys.
FactStream::FactStream(Database& db, bool onFamily)
    : s_(std::make_unique<Statement>(db.Handle(),
                                     std::string("SELECT ") + kFactColumns +
                                         " FROM Fact WHERE OnFamily = ? "
                                         "ORDER BY Rin, SortKey = 0, SortKey, RecNo, LineNo")) {
  s_->BindInt(1, onFamily ? 1 : 0);
}
FactStream::~FactStream() = default;

// At the end of the rows it returns false and leaves `row` as the last call filled it.
bool FactStream::Next(FactRow& row) {
  if (!s_->Step()) return false;
  ReadFact(*s_, row);
  return true;
}

NameStream::NameStream(Database& db)
    : s_(std::make_unique<Statement>(
          db.Handle(),
          "SELECT Rin, Seq, Variant, Name, Given, Surname, Prefix, Suffix, SurnamePrefix, "
          "Nickname, Type FROM PersonName ORDER BY Rin, Seq, LineNo")) {}
NameStream::~NameStream() = default;

// Rin and Seq are columns 0 and 1; the nine texts follow from column 2 in the order of the array.
bool NameStream::Next(NameRow& r) {
  if (!s_->Step()) return false;
  r.Rin = s_->ColumnInt(0);
  r.Seq = s_->ColumnInt(1);
  std::string* texts[] = {&r.Variant, &r.Name,          &r.Given,    &r.Surname, &r.Prefix,
                          &r.Suffix,  &r.SurnamePrefix, &r.Nickname, &r.Type};
  int column = 2;
  for (std::string* text : texts) text->assign(s_->ColumnText(column++));
  return true;
}

// The four statements are prepared once here and rebound on each call, so one RecordDetails serves
// every record of a run. In Notes, a pointer to a note record (NoteRecNo > 0) takes that record's
// own text (its LineNo 0 row), or "" when there is none. Only rows with LineNo > 0 are read, so a
// note record's own row is left out. In Media, both halves give the position of the line in the
// record as At, and the result sorts by At, then by Seq (column 3).
RecordDetails::RecordDetails(Database& db)
    : citations_(std::make_unique<Statement>(
          db.Handle(), std::string("SELECT ") + kCitationColumns +
                           " FROM Citation c WHERE c.RecNo = ? ORDER BY c.LineNo")),
      notes_(std::make_unique<Statement>(
          db.Handle(),
          "SELECT n.LineNo, n.OwnerLineNo, CASE WHEN n.NoteRecNo > 0 THEN "
          "coalesce((SELECT r.Text FROM Note r WHERE r.RecNo = n.NoteRecNo AND r.LineNo = 0), "
          "'') ELSE n.Text END FROM Note n WHERE n.RecNo = ? AND n.LineNo > 0 ORDER BY n.LineNo")),
      media_(std::make_unique<Statement>(
          db.Handle(),
          "SELECT m.RecNo, m.LineNo, m.Seq, l.OwnerLineNo, m.XRef, m.File, m.Form, m.Title, "
          "l.LineNo AS At FROM MediaLink l JOIN Media m ON m.RecNo = l.MediaRecNo AND "
          "m.LineNo = 0 WHERE l.RecNo = ?1 "
          "UNION ALL SELECT m.RecNo, m.LineNo, m.Seq, m.OwnerLineNo, m.XRef, m.File, m.Form, "
          "m.Title, m.LineNo AS At FROM Media m WHERE m.RecNo = ?1 AND m.LineNo > 0 "
          "ORDER BY At, 3")),
      familyFacts_(std::make_unique<Statement>(
          db.Handle(), std::string("SELECT ") + kFactColumns +
                           " FROM Fact WHERE OnFamily = 1 AND Rin = ? "
                           "ORDER BY SortKey = 0, SortKey, RecNo, LineNo")) {}
// Defined here, where Statement is complete, because the header only declares it and unique_ptr
// needs the full type to delete it.
RecordDetails::~RecordDetails() = default;

namespace {

// The rows a prepared query gives for one key, each read by `read`.
template <class Row, class Read>
std::vector<Row> RowsFor(Statement& query, long long key, Read read) {
  std::vector<Row> rows;
  // Resetting before binding starts the query afresh whatever a previous call left; the Reset
  // after leaves it idle until the next call.
  query.Reset();
  // Each of the four queries takes its key as parameter 1; Media names it ?1 twice, so one bind
  // serves both halves.
  query.BindInt(1, key);
  while (query.Step()) read(query, rows.emplace_back());
  query.Reset();
  return rows;
}

}  // namespace

// The citations stand in line order within the record.
std::vector<CitationRow> RecordDetails::Citations(long long recNo) {
  return RowsFor<CitationRow>(*citations_, recNo,
                              [](Statement& q, CitationRow& r) { ReadCitation(q, 0, r); });
}

std::vector<NoteRow> RecordDetails::Notes(long long recNo) {
  return RowsFor<NoteRow>(*notes_, recNo, [](Statement& q, NoteRow& r) {
    r.LineNo = q.ColumnInt(0);
    r.OwnerLineNo = q.ColumnInt(1);
    r.Text.assign(q.ColumnText(2));
  });
}

std::vector<MediaRow> RecordDetails::Media(long long recNo) {
  return RowsFor<MediaRow>(*media_, recNo, [](Statement& q, MediaRow& r) { ReadMedia(q, 0, r); });
}

// The same order as FactStream, within one MRIN.
std::vector<FactRow> RecordDetails::FamilyFacts(long long mrin) {
  return RowsFor<FactRow>(*familyFacts_, mrin, [](Statement& q, FactRow& r) { ReadFact(q, r); });
}

void ScanRecordNumbers(
    Database& db, const std::function<void(bool family, long long rin, long long recNo)>& row) {
  // "Tag = 'FAM'" gives 1 for a family and 0 for an individual. Rin > 0 drops the records that
  // became no person or family.
  Statement s(db.Handle(),
              "SELECT Tag = 'FAM', Rin, RecNo FROM GedRecord "
              "WHERE Tag IN ('INDI', 'FAM') AND Rin > 0");
  while (s.Step()) row(s.ColumnInt(0) != 0, s.ColumnInt(1), s.ColumnInt(2));
}

void ScanSitePeople(Database& db, const std::function<void(const SitePersonRow&)>& row) {
  Statement s(db.Handle(),
              "SELECT RIN, GivenNames, Surname, Titl, Sex, BirtDate, BapmDate, DeatDate, "
              "BuriDate FROM IndiTbl WHERE RIN IS NOT NULL ORDER BY RIN");
  // One row object is refilled for every step, so a callback that keeps a row must copy it.
  SitePersonRow r;
  while (s.Step()) {
    r.Rin = s.ColumnInt(0);
    std::string* texts[] = {&r.GivenNames, &r.Surname,  &r.Titl,     &r.Sex,
                            &r.BirtDate,   &r.BapmDate, &r.DeatDate, &r.BuriDate};
    int column = 1;
    for (std::string* text : texts) text->assign(s.ColumnText(column++));
    row(r);
  }
}

void ScanSources(Database& db, const std::function<void(const SourceRow&)>& row) {
  // Only a source with RepoRecNo > 0 joins a repository. Where one is found, its name and address
  // are used. Otherwise r is Null, so RepoName falls back to the source's own text name and
  // RepoAddress is "".
  Statement s(db.Handle(),
              "SELECT s.RecNo, s.XRef, s.Title, s.Author, s.Publication, s.Abbreviation, s.Text, "
              "s.CallNumber, coalesce(r.Name, s.RepoName), coalesce(r.Address, '') "
              "FROM Source s LEFT JOIN Repository r ON s.RepoRecNo > 0 AND r.RecNo = s.RepoRecNo "
              "ORDER BY s.RecNo");
  SourceRow r;
  while (s.Step()) {
    r.RecNo = s.ColumnInt(0);
    std::string* texts[] = {&r.XRef, &r.Title,      &r.Author,   &r.Publication, &r.Abbreviation,
                            &r.Text, &r.CallNumber, &r.RepoName, &r.RepoAddress};
    int column = 1;
    for (std::string* text : texts) text->assign(s.ColumnText(column++));
    row(r);
  }
}

void ScanSourceCitations(Database& db, const std::function<void(const SourceCitationRow&)>& row) {
  // The nine citation columns come first, then record tag, RIN, fact tag and fact date at 9 to 12.
  // A citation not under a fact matches no Fact row and gets "" for both fact fields. A record
  // missing from GedRecord gives "" and 0.
  Statement s(db.Handle(), std::string("SELECT ") + kCitationColumns +
                               ", coalesce(g.Tag, ''), coalesce(g.Rin, 0), coalesce(f.Tag, ''), "
                               "coalesce(f.Date, '') FROM Citation c "
                               "LEFT JOIN GedRecord g ON g.RecNo = c.RecNo "
                               "LEFT JOIN Fact f ON f.RecNo = c.RecNo AND f.LineNo = c.OwnerLineNo "
                               "WHERE c.SourceRecNo > 0 ORDER BY c.SourceRecNo");
  SourceCitationRow r;
  while (s.Step()) {
    ReadCitation(s, 0, r.Citation);
    r.RecordTag.assign(s.ColumnText(9));
    r.Rin = s.ColumnInt(10);
    r.FactTag.assign(s.ColumnText(11));
    r.FactDate.assign(s.ColumnText(12));
    row(r);
  }
}

void ScanCitationKeys(
    Database& db,
    const std::function<void(long long source, long long recNo, long long lineNo)>& row) {
  // The index by source keeps a source's citations in the order they were added: file order.
  Statement s(db.Handle(),
              "SELECT SourceRecNo, RecNo, LineNo FROM Citation WHERE SourceRecNo > 0 "
              "ORDER BY SourceRecNo");
  while (s.Step()) row(s.ColumnInt(0), s.ColumnInt(1), s.ColumnInt(2));
}

void ScanPlaces(Database& db, const std::function<void(const PlaceRow&)>& row) {
  Statement s(db.Handle(),
              "SELECT PlaceNo, Count, Place, Jurisdictions, Latitude, Longitude FROM Place "
              "ORDER BY PlaceNo");
  PlaceRow r;
  while (s.Step()) {
    r.PlaceNo = s.ColumnInt(0);
    r.Count = s.ColumnInt(1);
    r.Place.assign(s.ColumnText(2));
    r.Jurisdictions.assign(s.ColumnText(3));
    r.Latitude.assign(s.ColumnText(4));
    r.Longitude.assign(s.ColumnText(5));
    row(r);
  }
}

void ScanPlaceEvents(Database& db, const std::function<void(const PlaceEventRow&)>& row) {
  // In stored order: the caller gathers them by place (a sort here would hold every row).
  Statement s(
      db.Handle(),
      "SELECT PlaceNo, Rin, SortKey, OnFamily, Tag, Type, Date FROM Fact WHERE PlaceNo > 0");
  // Only PlaceNo, Rin, SortKey, OnFamily, Tag, Type and Date are filled here, and one object is
  // reused for each row.
  PlaceEventRow r;
  while (s.Step()) {
    r.PlaceNo = s.ColumnInt(0);
    r.Rin = s.ColumnInt(1);
    r.SortKey = s.ColumnInt(2);
    r.OnFamily = s.ColumnInt(3) != 0;
    r.Tag.assign(s.ColumnText(4));
    r.Type.assign(s.ColumnText(5));
    r.Date.assign(s.ColumnText(6));
    row(r);
  }
}

void ScanGallery(Database& db, const std::function<void(const GalleryRow&)>& row) {
  // The record's tag and RIN follow the eight media columns, at 8 and 9; a Media row with no
  // GedRecord row gets "" and 0.
  Statement s(db.Handle(),
              "SELECT m.RecNo, m.LineNo, m.Seq, m.OwnerLineNo, m.XRef, m.File, m.Form, m.Title, "
              "coalesce(g.Tag, ''), coalesce(g.Rin, 0) FROM Media m "
              "LEFT JOIN GedRecord g ON g.RecNo = m.RecNo ORDER BY m.RecNo, m.LineNo, m.Seq");
  GalleryRow r;
  while (s.Step()) {
    ReadMedia(s, 0, r.Media);
    r.RecordTag.assign(s.ColumnText(8));
    r.Rin = s.ColumnInt(9);
    row(r);
  }
}

void ScanMediaUses(Database& db, const std::function<void(const MediaUseRow&)>& row) {
  // Only links to an OBJE record (MediaRecNo > 0) are read, sorted so that each record's uses come
  // together.
  Statement s(db.Handle(),
              "SELECT l.MediaRecNo, coalesce(g.Rin, 0), coalesce(g.Tag, '') FROM MediaLink l "
              "LEFT JOIN GedRecord g ON g.RecNo = l.RecNo WHERE l.MediaRecNo > 0 "
              "ORDER BY l.MediaRecNo");
  MediaUseRow r;
  while (s.Step()) {
    r.MediaRecNo = s.ColumnInt(0);
    r.Rin = s.ColumnInt(1);
    r.RecordTag.assign(s.ColumnText(2));
    row(r);
  }
}

void ScanPersonDates(Database& db,
                     const std::function<void(long long rin, std::string_view date)>& row) {
  // A tree lacking any of the three tables gets no callback at all. Facts come first, then
  // citations, unsorted, so a RIN may come many times.
  if (!db.HasTable("Fact") || !db.HasTable("Citation") || !db.HasTable("GedRecord")) return;
  Statement facts(db.Handle(), "SELECT Rin, Date FROM Fact WHERE OnFamily = 0 AND Date <> ''");
  while (facts.Step()) row(facts.ColumnInt(0), facts.ColumnText(1));
  Statement cites(db.Handle(),
                  "SELECT g.Rin, c.Date FROM Citation c JOIN GedRecord g ON g.RecNo = c.RecNo "
                  "WHERE c.Date <> '' AND g.Tag = 'INDI'");
  while (cites.Step()) row(cites.ColumnInt(0), cites.ColumnText(1));
}

void ScanPersonPlaces(Database& db,
                      const std::function<void(long long rin, std::string_view place)>& row) {
  if (!db.HasTable("Fact")) return;
  Statement facts(db.Handle(), "SELECT Rin, Place FROM Fact WHERE OnFamily = 0 AND Place <> ''");
  while (facts.Step()) row(facts.ColumnInt(0), facts.ColumnText(1));
}

std::optional<std::string> ReadMediaFile(Database& db, const std::string& path) {
  if (!db.HasTable("MediaFile")) return std::nullopt;
  Statement s(db.Handle(), "SELECT Data FROM MediaFile WHERE Path = ? LIMIT 1");
  s.BindText(1, path);
  if (!s.Step()) return std::nullopt;
  // A zero-length blob can give a null pointer, which is read as "" with size 0. The bytes are
  // copied into the string before the statement is destroyed, since SQLite keeps the blob pointer
  // only until then. With LIMIT 1, a path stored twice gives the first row found.
  const auto* data = static_cast<const char*>(sqlite3_column_blob(s.Get(), 0));
  const int size = sqlite3_column_bytes(s.Get(), 0);
  return std::string(data == nullptr ? "" : data, static_cast<std::size_t>(size));
}

}  // namespace kw::db
