// The kept GEDCOM records of a tree (the tables GedRecord, GedLine and MediaFile, see Schema.h):
// written by the import through prepared inserts, record after record, and read back in file
// order by the export. The tables hold the records of every import into the tree, one after
// the other; cross-reference identifiers are unique within one import (ImportNo).
#pragma once

#include <cstdint>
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

  void AddRecord(long recNo, std::string_view tag, std::string_view xref, std::string_view value,
                 long rin);
  void AddLine(long recNo, long lineNo, long level, std::string_view tag, std::string_view xref,
               std::string_view value);
  // Keeps a file of a GEDZIP archive under its path in the archive (replacing a file kept
  // under that path before).
  void PutMediaFile(std::string_view path, std::string_view data);

 private:
  Database& db_;
  long nextRecNo_ = 1;
  long importNo_ = 1;
  std::unique_ptr<detail::Statement> record_;
  std::unique_ptr<detail::Statement> line_;
  std::unique_ptr<detail::Statement> media_;
};

// Reads the kept records in RecNo order, each with its lines in LineNo order: two queries
// walked side by side.
class RecordLinesReader {
 public:
  explicit RecordLinesReader(const Database& db);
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
  bool lineReady_ = false;  // lines_ stands on a row not yet handed out
  bool linesDone_ = false;
  long count_ = 0;
};

// The cross-reference identifier of every kept record, in RecNo order (records without one
// too: xref ""), with the number of the import that brought it.
void EachRecordXref(
    const Database& db,
    const std::function<void(long recNo, long importNo, std::string_view xref)>& visit);

// Every kept media file in path order.
void EachMediaFile(const Database& db,
                   const std::function<void(std::string_view path, std::string_view data)>& visit);

}  // namespace kw::db
