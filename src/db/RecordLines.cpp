// The kept GEDCOM records of a tree.
#include "db/RecordLines.h"

#include <sqlite3.h>

#include "db/Database.h"
#include "db/Statement.h"

namespace kw::db {

using detail::Statement;

namespace {

// Binds text that stays put until the statement has run (no copy).
void BindText(Statement& statement, int param, std::string_view text) {
  // A non-null pointer even for "", so that "" stays distinct from Null.
  const char* data = text.data() != nullptr ? text.data() : "";
  int rc =
      sqlite3_bind_text(statement.Get(), param, data, static_cast<int>(text.size()), SQLITE_STATIC);
  if (rc != SQLITE_OK) detail::Fail(sqlite3_db_handle(statement.Get()), rc, "a kept line");
}

void Run(Statement& statement) {
  statement.Step();
  statement.Reset();
}

long Highest(sqlite3* db, const char* sql) {
  Statement query(db, sql);
  query.Step();
  return static_cast<long>(query.ColumnInt(0));
}

}  // namespace

bool HasKeptTables(const Database& db) {
  return db.HasTable("GedRecord") && db.HasTable("GedLine") && db.HasTable("MediaFile");
}

RecordLinesWriter::RecordLinesWriter(Database& db) : db_(db) {
  sqlite3* handle = db.Handle();
  nextRecNo_ = Highest(handle, "SELECT coalesce(max(RecNo), 0) FROM GedRecord") + 1;
  importNo_ = Highest(handle, "SELECT coalesce(max(ImportNo), 0) FROM GedRecord") + 1;
  record_ =
      std::make_unique<Statement>(handle,
                                  "INSERT INTO GedRecord (RecNo, ImportNo, Tag, XRef, Value, Rin) "
                                  "VALUES (?, ?, ?, ?, ?, ?)");
  line_ =
      std::make_unique<Statement>(handle,
                                  "INSERT INTO GedLine (RecNo, LineNo, Level, Tag, XRef, Value) "
                                  "VALUES (?, ?, ?, ?, ?, ?)");
}

RecordLinesWriter::~RecordLinesWriter() = default;

void RecordLinesWriter::AddRecord(long recNo, std::string_view tag, std::string_view xref,
                                  std::string_view value, long rin) {
  Statement& s = *record_;
  s.BindInt(1, recNo);
  s.BindInt(2, importNo_);
  BindText(s, 3, tag);
  BindText(s, 4, xref);
  BindText(s, 5, value);
  s.BindInt(6, rin);
  Run(s);
  if (recNo >= nextRecNo_) nextRecNo_ = recNo + 1;
}

void RecordLinesWriter::AddLine(long recNo, long lineNo, long level, std::string_view tag,
                                std::string_view xref, std::string_view value) {
  Statement& s = *line_;
  s.BindInt(1, recNo);
  s.BindInt(2, lineNo);
  s.BindInt(3, level);
  BindText(s, 4, tag);
  BindText(s, 5, xref);
  BindText(s, 6, value);
  Run(s);
}

void RecordLinesWriter::PutMediaFile(std::string_view path, std::string_view data) {
  sqlite3* handle = db_.Handle();
  Statement remove(handle, "DELETE FROM MediaFile WHERE Path = ? COLLATE BINARY");
  BindText(remove, 1, path);
  Run(remove);
  if (media_ == nullptr) {
    media_ =
        std::make_unique<Statement>(handle, "INSERT INTO MediaFile (Path, Data) VALUES (?, ?)");
  }
  Statement& s = *media_;
  BindText(s, 1, path);
  int rc = sqlite3_bind_blob64(s.Get(), 2, data.data() != nullptr ? data.data() : "",
                               static_cast<sqlite3_uint64>(data.size()), SQLITE_STATIC);
  if (rc != SQLITE_OK) detail::Fail(handle, rc, "a kept media file");
  Run(s);
}

RecordLinesReader::RecordLinesReader(const Database& db) {
  sqlite3* handle = db.Handle();
  count_ = Highest(handle, "SELECT count(*) FROM GedRecord");
  records_ = std::make_unique<Statement>(
      handle, "SELECT RecNo, ImportNo, Tag, XRef, Value, Rin FROM GedRecord ORDER BY RecNo");
  lines_ = std::make_unique<Statement>(
      handle, "SELECT RecNo, Level, Tag, XRef, Value FROM GedLine ORDER BY RecNo, LineNo");
}

RecordLinesReader::~RecordLinesReader() = default;

bool RecordLinesReader::Next(StoredRecord& record) {
  Statement& r = *records_;
  if (!r.Step()) return false;
  record.recNo = static_cast<long>(r.ColumnInt(0));
  record.importNo = static_cast<long>(r.ColumnInt(1));
  record.tag.assign(r.ColumnText(2));
  record.xref.assign(r.ColumnText(3));
  record.value.assign(r.ColumnText(4));
  record.rin = static_cast<long>(r.ColumnInt(5));
  record.lines.clear();
  Statement& l = *lines_;
  for (;;) {
    if (!lineReady_) {
      if (linesDone_ || !l.Step()) {
        linesDone_ = true;
        break;
      }
      lineReady_ = true;
    }
    const long recNo = static_cast<long>(l.ColumnInt(0));
    if (recNo > record.recNo) break;
    lineReady_ = false;
    if (recNo < record.recNo) continue;  // a line of no record (never written so)
    StoredLine& line = record.lines.emplace_back();
    line.level = static_cast<long>(l.ColumnInt(1));
    line.tag.assign(l.ColumnText(2));
    line.xref.assign(l.ColumnText(3));
    line.value.assign(l.ColumnText(4));
  }
  return true;
}

void EachRecordXref(const Database& db,
                    const std::function<void(long, long, std::string_view)>& visit) {
  Statement records(db.Handle(), "SELECT RecNo, ImportNo, XRef FROM GedRecord ORDER BY RecNo");
  while (records.Step()) {
    visit(static_cast<long>(records.ColumnInt(0)), static_cast<long>(records.ColumnInt(1)),
          records.ColumnText(2));
  }
}

void EachMediaFile(const Database& db,
                   const std::function<void(std::string_view, std::string_view)>& visit) {
  Statement files(db.Handle(), "SELECT Path, Data FROM MediaFile ORDER BY Path COLLATE BINARY");
  while (files.Step()) visit(files.ColumnText(0), files.ColumnText(1));
}

}  // namespace kw::db
