// The kept GEDCOM records of a tree.
#include "db/RecordLines.h"

#include <sqlite3.h>

#include "db/Database.h"
#include "db/DbError.h"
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

// Binds bytes that stay put until the statement has run, as a blob.
void BindBlob(Statement& statement, int param, std::string_view data) {
  // Empty data is given a non-null pointer because SQLite binds Null when the pointer is null.
  // With a non-null pointer and length 0, an empty blob stays distinct from Null. SQLITE_STATIC
  // means the bytes are not copied.
  int rc = sqlite3_bind_blob64(statement.Get(), param, data.data() != nullptr ? data.data() : "",
                               static_cast<sqlite3_uint64>(data.size()), SQLITE_STATIC);
  if (rc != SQLITE_OK) detail::Fail(sqlite3_db_handle(statement.Get()), rc, "a kept record");
}

// Writes n in base 128 with the low seven bits first, setting the top bit on every byte but the
// last. For example, 300 (0x12C) becomes 0xAC then 0x02.
void PutNumber(std::string& to, std::uint64_t n) {
  while (n >= 0x80) {
    to += static_cast<char>((n & 0x7F) | 0x80);
    n >>= 7;
  }
  to += static_cast<char>(n);
}

// Reads a number PutNumber wrote at `at`, moving past it; false when the bytes end first or the
// number is too long.
bool TakeNumber(std::string_view bytes, std::size_t& at, std::uint64_t& n) {
  // Shifts run 0, 7, …, 63, so at most ten bytes are read. If the tenth byte still has its top bit
  // set, this returns false. Decoding 0xAC 0x02 gives 0x2C | (2 << 7) = 300.
  n = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (at >= bytes.size()) return false;
    const auto byte = static_cast<unsigned char>(bytes[at++]);
    n |= std::uint64_t{byte & 0x7Fu} << shift;
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

// Steps once and ignores any row. The reset lets the cached statement be bound and run again by
// the next call.
void Run(Statement& statement) {
  statement.Step();
  statement.Reset();
}

// Returns the first column of the first row. The callers' queries always yield one row: coalesce
// turns an empty table's max into 0, and count and EXISTS always answer.
long Highest(sqlite3* db, const char* sql) {
  Statement query(db, sql);
  query.Step();
  return static_cast<long>(query.ColumnInt(0));
}

}  // namespace

// A tree counts as having the kept tables only when all three exist.
bool HasKeptTables(const Database& db) {
  return db.HasTable("GedRecord") && db.HasTable("GedLine") && db.HasTable("MediaFile");
}

RecordLinesWriter::RecordLinesWriter(Database& db) : db_(db) {
  sqlite3* handle = db.Handle();
  // On an empty GedRecord the numbering starts at 1. If the highest RecNo kept is 40, it starts at
  // 41.
  nextRecNo_ = Highest(handle, "SELECT coalesce(max(RecNo), 0) FROM GedRecord") + 1;
  // The import number is read once and stays fixed for this writer's life. It is derived only from
  // rows already in GedRecord.
  importNo_ = Highest(handle, "SELECT coalesce(max(ImportNo), 0) FROM GedRecord") + 1;
  // Prepared once and rebound by every AddRecord.
  record_ = std::make_unique<Statement>(
      handle,
      "INSERT INTO GedRecord (RecNo, ImportNo, Tag, XRef, Value, Rin, Lines) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)");
}

RecordLinesWriter::~RecordLinesWriter() = default;

void RecordLinesWriter::AddRecord(long recNo, std::string_view tag, std::string_view xref,
                                  std::string_view value, long rin, std::string_view lines) {
  Statement& s = *record_;
  s.BindInt(1, recNo);
  s.BindInt(2, importNo_);
  // The bound views are not copied, but Run steps before AddRecord returns, so they only need to
  // live through this call.
  BindText(s, 3, tag);
  BindText(s, 4, xref);
  BindText(s, 5, value);
  s.BindInt(6, rin);
  BindBlob(s, 7, lines);
  Run(s);
  // The caller chooses recNo, so the next number follows the highest one written. Adding 57 while
  // 41 is next makes it 58; a lower recNo leaves it as it is.
  if (recNo >= nextRecNo_) nextRecNo_ = recNo + 1;
}

void RecordLinesWriter::PutMediaFile(std::string_view path, std::string_view data) {
  sqlite3* handle = db_.Handle();
  // The delete runs first so that the insert replaces a file kept under the same path. BINARY
  // compares paths byte for byte, so paths that differ only in case are different files.
  Statement remove(handle, "DELETE FROM MediaFile WHERE Path = ? COLLATE BINARY");
  BindText(remove, 1, path);
  Run(remove);
  // The insert is prepared on the first call and reused after that. The delete is prepared anew on
  // each call.
  if (media_ == nullptr) {
    media_ =
        std::make_unique<Statement>(handle, "INSERT INTO MediaFile (Path, Data) VALUES (?, ?)");
  }
  Statement& s = *media_;
  BindText(s, 1, path);
  BindBlob(s, 2, data);
  Run(s);
}

void EncodeLine(std::string& to, long level, std::string_view tag, std::string_view xref,
                std::string_view value) {
  // A negative level is stored as 0. The lengths count bytes, not characters. For level 1, tag
  // "NAME", an empty xref and value "Jo", this writes 01 04 00 02 followed by "NAMEJo".
  PutNumber(to, static_cast<std::uint64_t>(level < 0 ? 0 : level));
  PutNumber(to, tag.size());
  PutNumber(to, xref.size());
  PutNumber(to, value.size());
  to += tag;
  to += xref;
  to += value;
}

bool DecodeLines(std::string_view encoded, std::vector<StoredLine>& lines) {
  std::size_t used = 0;
  std::size_t at = 0;
  while (at < encoded.size()) {
    std::uint64_t level = 0, tag = 0, xref = 0, value = 0;
    // Each length is checked against the bytes still left, with tag first, then xref against what
    // is left after tag, then value. Because of this order none of the subtractions can wrap. A
    // level above 99 or a cut-off number also counts as damage.
    if (!TakeNumber(encoded, at, level) || !TakeNumber(encoded, at, tag) ||
        !TakeNumber(encoded, at, xref) || !TakeNumber(encoded, at, value) || level > 99 ||
        tag > encoded.size() - at || xref > encoded.size() - at - tag ||
        value > encoded.size() - at - tag - xref) {
      lines.clear();
      return false;
    }
    // Entries already in the vector are overwritten in place, and a new one is appended only when
    // the vector is too short. An empty value yields no lines and true.
    if (used == lines.size()) lines.emplace_back();
    StoredLine& line = lines[used++];
    line.level = static_cast<long>(level);
    line.tag.assign(encoded.substr(at, tag));
    line.xref.assign(encoded.substr(at + tag, xref));
    line.value.assign(encoded.substr(at + tag + xref, value));
    at += tag + xref + value;
  }
  // Drops the entries left over from a longer earlier record.
  lines.resize(used);
  return true;
}

RecordLinesReader::RecordLinesReader(const Database& db, Order order)
    : checkOrder_(order == Order::Stored) {
  sqlite3* handle = db.Handle();
  // The count is taken once, when the reader is built.
  count_ = Highest(handle, "SELECT count(*) FROM GedRecord");
  // A tree without the Lines column selects NULL in that column. Next then reads every record's
  // lines from GedLine.
  const bool hasLines = db.GetTable("GedRecord").FindField("Lines") != nullptr;
  records_ = std::make_unique<Statement>(
      handle, hasLines ? "SELECT RecNo, ImportNo, Tag, XRef, Value, Rin, Lines FROM GedRecord "
                         "ORDER BY RecNo"
                       : "SELECT RecNo, ImportNo, Tag, XRef, Value, Rin, NULL FROM GedRecord "
                         "ORDER BY RecNo");
  // lines_ is prepared only when GedLine has at least one row. Otherwise Next never walks it.
  legacyLines_ = Highest(handle, "SELECT EXISTS (SELECT 1 FROM GedLine)") != 0;
  if (legacyLines_) {
    lines_ = std::make_unique<Statement>(
        handle, order == Order::Stored
                    ? "SELECT RecNo, Level, Tag, XRef, Value, LineNo FROM GedLine ORDER BY rowid"
                    : "SELECT RecNo, Level, Tag, XRef, Value, LineNo FROM GedLine "
                      "ORDER BY RecNo, LineNo");
  }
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
  // A Null Lines value marks a record whose lines are rows of GedLine.
  if (sqlite3_column_type(r.Get(), 6) != SQLITE_NULL) {
    if (!DecodeLines(r.ColumnText(6), record.lines)) {
      throw DbError("the kept lines of record " + std::to_string(record.recNo) + " are damaged");
    }
    return true;
  }
  // A record an earlier version kept: its lines are rows of GedLine. The lines' strings are
  // reused from record to record.
  std::size_t used = 0;
  // This walks GedLine beside the records and stays one row ahead across calls. A row that belongs
  // to a later record stays ready (lineReady_) for the call that reads that record.
  for (;;) {
    if (!legacyLines_) break;
    Statement& l = *lines_;
    if (!lineReady_) {
      if (linesDone_ || !l.Step()) {
        linesDone_ = true;
        break;
      }
      lineReady_ = true;
      if (checkOrder_) {
        const long recNo = static_cast<long>(l.ColumnInt(0));
        const long lineNo = static_cast<long>(l.ColumnInt(5));
        // In Stored order each newly stepped row must come strictly after the previous one. After
        // (5, 3), a row (5, 3) or (4, 9) throws.
        if (recNo < lastRecNo_ || (recNo == lastRecNo_ && lineNo <= lastLineNo_)) {
          throw LinesOutOfOrder();
        }
        lastRecNo_ = recNo;
        lastLineNo_ = lineNo;
      }
    }
    const long recNo = static_cast<long>(l.ColumnInt(0));
    // The line belongs to a later record, so it is left unconsumed for that record's call.
    if (recNo > record.recNo) break;
    lineReady_ = false;
    if (recNo < record.recNo) continue;  // a line of no record (never written so)
    if (used == record.lines.size()) record.lines.emplace_back();
    StoredLine& line = record.lines[used++];
    line.level = static_cast<long>(l.ColumnInt(1));
    line.tag.assign(l.ColumnText(2));
    line.xref.assign(l.ColumnText(3));
    line.value.assign(l.ColumnText(4));
  }
  record.lines.resize(used);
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

void EachKeptHeader(const Database& db, const std::function<void(const StoredRecord&)>& visit) {
  if (!HasKeptTables(db)) return;
  const bool hasLines = db.GetTable("GedRecord").FindField("Lines") != nullptr;
  Statement heads(db.Handle(), hasLines ? "SELECT RecNo, Lines FROM GedRecord WHERE Tag = 'HEAD' "
                                          "ORDER BY RecNo"
                                        : "SELECT RecNo, NULL FROM GedRecord WHERE Tag = 'HEAD' "
                                          "ORDER BY RecNo");
  Statement legacy(db.Handle(),
                   "SELECT Level, Tag, XRef, Value FROM GedLine WHERE RecNo = ? ORDER BY LineNo");
  // One record object is reused for every header. Only recNo, tag and lines are set on it.
  StoredRecord record;
  record.tag = "HEAD";
  while (heads.Step()) {
    record.recNo = static_cast<long>(heads.ColumnInt(0));
    record.lines.clear();
    if (sqlite3_column_type(heads.Get(), 1) != SQLITE_NULL) {
      // A header whose Lines value is damaged is skipped here, whereas RecordLinesReader throws on
      // the same damage.
      if (!DecodeLines(heads.ColumnText(1), record.lines)) continue;
    } else {
      legacy.BindInt(1, record.recNo);
      while (legacy.Step()) {
        StoredLine& line = record.lines.emplace_back();
        line.level = static_cast<long>(legacy.ColumnInt(0));
        line.tag.assign(legacy.ColumnText(1));
        line.xref.assign(legacy.ColumnText(2));
        line.value.assign(legacy.ColumnText(3));
      }
      // Resetting lets the statement be bound again for the next header.
      legacy.Reset();
    }
    visit(record);
  }
}

void EachMediaFile(const Database& db,
                   const std::function<void(std::string_view, std::string_view)>& visit) {
  // BINARY orders paths by their bytes, which is the same comparison PutMediaFile uses.
  Statement files(db.Handle(), "SELECT Path, Data FROM MediaFile ORDER BY Path COLLATE BINARY");
  while (files.Step()) visit(files.ColumnText(0), files.ColumnText(1));
}

}  // namespace kw::db
