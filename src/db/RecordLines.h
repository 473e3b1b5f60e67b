// The kept GEDCOM records of a tree (the tables GedRecord, GedLine and MediaFile, see Schema.h):
// written by the import through prepared inserts, record after record, each with its lines in
// one value, and read back in file order by the export. The tables hold the records of every import
// into the tree, one after the other; cross-reference identifiers are unique within one import
// (ImportNo).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kw::db {

class Database;
namespace detail {
class Statement;
}

// One line under a record, as stored.
struct StoredLine {
  long level = 1;
  std::string tag;
  std::string xref;
  std::string value;
};

// One record with its lines, as stored.
struct StoredRecord {
  long recNo = 0;
  long importNo = 0;
  std::string tag;
  std::string xref;
  std::string value;
  long rin = 0;
  std::vector<StoredLine> lines;
};

// True when the tree has the kept tables (a tree of an earlier version opened read-only may
// not).
bool HasKeptTables(const Database& db);

// The lines under a record as GedRecord.Lines holds them: for each line its level, then the
// lengths of its tag, identifier and value, each a base-128 number (seven bits a byte, low bits
// first, the top bit set on every byte but the last), then the three texts' bytes.
void EncodeLine(std::string& to, long level, std::string_view tag, std::string_view xref,
                std::string_view value);
// Reads them back into `lines` (resized to their number, the strings of lines already there
// reused); false, with `lines` emptied, when the value is damaged.
bool DecodeLines(std::string_view encoded, std::vector<StoredLine>& lines);

// Adds records and their lines. Inside the import's transaction.
class RecordLinesWriter {
 public:
  explicit RecordLinesWriter(Database& db);
  ~RecordLinesWriter();
  RecordLinesWriter(const RecordLinesWriter&) = delete;
  RecordLinesWriter& operator=(const RecordLinesWriter&) = delete;

  // The number the next record takes (1 + the highest RecNo kept) and the number of the import
  // that begins (1 + the highest ImportNo kept).
  long NextRecNo() const { return nextRecNo_; }
  long ImportNo() const { return importNo_; }

  // A record with its lines (made with EncodeLine).
  void AddRecord(long recNo, std::string_view tag, std::string_view xref, std::string_view value,
                 long rin, std::string_view lines);
  // Keeps a file of a GEDZIP archive under its path in the archive (replacing a file kept
  // under that path before).
  void PutMediaFile(std::string_view path, std::string_view data);

 private:
  Database& db_;
  long nextRecNo_ = 1;
  long importNo_ = 1;
  std::unique_ptr<detail::Statement> record_;
  std::unique_ptr<detail::Statement> media_;
};

// Thrown by a reader in storage order that meets a line stored out of (RecNo, LineNo) order.
struct LinesOutOfOrder : std::exception {
  const char* what() const noexcept override { return "the kept lines are not in file order"; }
};

// Reads the kept records in RecNo order, each with its lines in file order: from the record's
// Lines, or for a record an earlier version kept (Lines Null) from GedLine, walked beside the
// records.
//
// Every version added each record's lines after those of the records before it, so GedLine's
// rows lie in (RecNo, LineNo) order, and `Order::Stored` reads them in that order without the
// key's index (the fast way); should a line ever be found out of order, Next throws
// LinesOutOfOrder and the caller starts again with `Order::Keyed`, which reads by the key.
class RecordLinesReader {
 public:
  enum class Order { Stored, Keyed };
  explicit RecordLinesReader(const Database& db, Order order = Order::Keyed);
  ~RecordLinesReader();
  RecordLinesReader(const RecordLinesReader&) = delete;
  RecordLinesReader& operator=(const RecordLinesReader&) = delete;

  // The number of records kept.
  long Count() const { return count_; }
  // The next record into `record`; false after the last.
  bool Next(StoredRecord& record);

 private:
  std::unique_ptr<detail::Statement> records_;
  std::unique_ptr<detail::Statement> lines_;
  bool legacyLines_ = false;  // GedLine holds rows
  bool lineReady_ = false;    // lines_ stands on a row not yet handed out
  bool linesDone_ = false;
  bool checkOrder_ = false;
  long lastRecNo_ = 0, lastLineNo_ = 0;
  long count_ = 0;
};

// The cross-reference identifier of every kept record, in RecNo order (records without one
// too: xref ""), with the number of the import that brought it.
void EachRecordXref(
    const Database& db,
    const std::function<void(long recNo, long importNo, std::string_view xref)>& visit);

// Every kept header record (tag HEAD) with its lines, in RecNo order.
void EachKeptHeader(const Database& db, const std::function<void(const StoredRecord&)>& visit);

// Every kept media file in path order.
void EachMediaFile(const Database& db,
                   const std::function<void(std::string_view path, std::string_view data)>& visit);

}  // namespace kw::db
