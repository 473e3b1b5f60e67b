// The tree database: one SQLite file per tree holding the tree's tables, with their fields and
// indexes, plus the table store's own small catalogue. Opened once per open tree; record sets
// (Recordset.h) are the way to its records.
//
// Files: CreateDatabase makes a new file and refuses an existing one; OpenDatabase opens only a
// file that is already a tree (it checks the SQLite header and the program's mark in it before
// SQLite touches the file, so a missing path, an empty file, a text file or another program's
// database is refused with a DbError and left byte for byte as it was). The file keeps a
// rollback journal: a killed process leaves at most the uncommitted transaction behind, never
// half of it, and whenever no job runs the tree file alone holds the whole tree.
//
// Names: table, field and index names match without regard to ASCII case. In the file every
// table and field has its own name; an index is named table + "_" + index ("AhnenTbl_Seqno"),
// because SQLite keeps index and table names in one namespace.
//
// Text keys compare without regard to letter case and trailing spaces, accents only after the
// letters: a collation of the store's own, declared on every Text and Memo column (see
// KeyText.h). The tree keeps a mark of that order; a tree opened for writing whose indexes were
// built in another order (by an earlier version) has them rebuilt once, when it is opened. A
// tree opened read-only is read as it is: a seek in such an old index may miss a name that holds
// letters outside ASCII, but every record is still read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/DbError.h"
#include "db/TableDef.h"

struct sqlite3;

namespace kw::db {

class Recordset;
namespace detail {
struct TableState;
}

class Database {
 public:
  // A new, empty tree file at `path`; `locale` is kept in the file (the tree's collating order
  // is always the store's own). Throws DbError when anything already exists at `path` (the
  // caller deletes an old file first) or the file cannot be made.
  static std::unique_ptr<Database> CreateDatabase(const std::filesystem::path& path,
                                                  std::string_view locale);

  // How a tree is opened: for reading and writing (the file must be writable), or for reading
  // only (a read-only file will do, and nothing in the file is ever changed).
  enum class Access { ReadWrite, ReadOnly };

  // Opens an existing tree. Throws DbError, without creating or changing any file, when `path`
  // is missing, not a regular file, not an SQLite database, an SQLite database of another
  // program, or read-only while `access` asks for writing, or when another program holds the
  // tree ("in use"). The tree stays locked against every other program's writes until it is
  // closed (opened for writing, against every other program).
  static std::unique_ptr<Database> OpenDatabase(const std::filesystem::path& path,
                                                Access access = Access::ReadWrite);

  // Closes the database (see Close).
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Rolls back an open transaction, detaches every record set still open on this database (any
  // later use of one throws DbError) and closes the file. Calling it again does nothing.
  void Close();
  bool IsOpen() const { return db_ != nullptr; }

  const std::filesystem::path& Path() const { return path_; }
  // The locale given to CreateDatabase.
  const std::string& Locale() const { return locale_; }
  // The mark of the order the text indexes were built in (common::KeyOrderMark once opened for
  // writing; "" for a tree of an earlier version opened read-only).
  const std::string& KeyOrder() const { return keyOrder_; }

  // Creates the table with its fields in order, then its indexes. Throws DbError when the
  // definition is faulty (empty or repeated names, unknown index fields, a size on a non-Text
  // field, a primary index that is not unique, more than one primary index) or the table
  // exists.
  void CreateTable(const TableDef& def);

  // Adds `field` at the end of the existing table `table`, every record taking `initial` (a
  // number: the fields added so far are Integer and Boolean ones). Brings a tree of an earlier
  // version up to date when it is opened; only while no record set is open and no transaction
  // runs (throws DbError otherwise, and for a field the table has).
  void AddField(std::string_view table, const FieldDef& field, std::int64_t initial);
  // The same with every existing record's value Null.
  void AddField(std::string_view table, const FieldDef& field);

  bool HasTable(std::string_view name) const;
  // The definition as read back from the file. Throws DbError for an unknown table.
  const TableDef& GetTable(std::string_view name) const;
  // The names of the tree's tables in the order they were created.
  std::vector<std::string> TableNames() const;

  // A table-type record set on the table, positioned on its first record in insertion order
  // with no index set. Throws DbError for an unknown table.
  std::unique_ptr<Recordset> OpenRecordset(std::string_view table);

  // Transactions. BeginTrans may nest; CommitTrans and Rollback end the innermost one. A
  // long job runs inside one transaction so that it is saved all at once or not at all.
  // CommitTrans or Rollback without a transaction throws DbError. The outermost CommitTrans
  // first makes sure the path still names the file that was opened: when the tree was removed
  // or replaced meanwhile it rolls back and throws DbError, so no job reports as saved what
  // went into a file that is no longer the tree.
  void BeginTrans();
  void CommitTrans();
  void Rollback();
  int TransactionDepth() const { return transDepth_; }

  // For a bulk load into a table that holds few records: drops the index `index` of `table`
  // for the rest of the outermost transaction, so that the rows go in without it, and builds it
  // again, in one pass over the rows, at BuildDeferredIndexes or the outermost CommitTrans,
  // whichever comes first. A rollback (or a kill) leaves the index as it was, with the rows.
  // Seeks on the index still find every record meanwhile, only more slowly. Does nothing inside
  // a nested transaction or outside a transaction. Throws DbError for an unknown index.
  void DeferIndex(std::string_view table, std::string_view index);
  void BuildDeferredIndexes();

  // True when the tree was opened with Access::ReadOnly: nothing in the file can change.
  bool ReadOnly() const;

  // Work tables kept apart from the tree file: from ShadowTables until DropShadowTables (or the
  // close), each table named gets an empty twin of the same fields and indexes in the
  // connection's temporary store, and every record set, statement and operation on that name
  // reads and writes the twin; the tree's own table stays as it is. For the work tables of a
  // job on a tree opened read-only (see TemporaryWorkTables). Outside a transaction only
  // (throws DbError otherwise, and for an unknown table).
  void ShadowTables(const std::vector<std::string>& tables);
  void DropShadowTables();

  // Runs SQL statements that return no rows (for example "DELETE FROM RegiTbl"), then brings the
  // record sets up to date. For fixed statements of the program only: never build `sql` from
  // user text.
  void Execute(std::string_view sql);

  // The SQLite connection, for the odd direct query (PRAGMA integrity_check in tests). Rows
  // changed through it are noticed by the record sets at their next call.
  sqlite3* Handle() const { return db_; }

 private:
  void AddField(std::string_view table, const FieldDef& field, std::optional<std::int64_t> initial);
  friend class Recordset;

  Database(std::filesystem::path path, sqlite3* db);
  static void Configure(sqlite3* db);
  static void UseRollbackJournal(sqlite3* db);
  static void LockExclusively(sqlite3* db);
  void LoadCatalogue();
  void ReindexInKeyOrder();
  void LoadTable(const std::string& sqlName);
  detail::TableState& State(std::string_view name) const;
  void Exec(const char* sql);
  // Lets every record set's cursor and prepared statements go: a name may mean another table.
  void ForgetStatements();

  // Called by record sets around their writes and reads. `keep`, inside a transaction, is a
  // record set whose cursor may stay open through the write (it changes no index of the rows
  // the cursor walks).
  void BeforeWrite(detail::TableState& table, const Recordset* keep = nullptr);
  void AfterWrite(detail::TableState& table, int rowsAdded);
  void NoticeOutsideChanges();
  void Forget(Recordset* recordset);
  void DropCursors(const detail::TableState* onlyTable, const Recordset* keep = nullptr);
  void InvalidateAll();

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  std::string locale_;
  std::string keyOrder_;  // the mark of the order the text indexes were built in
  std::vector<std::unique_ptr<detail::TableState>> tables_;  // in creation order
  std::vector<Recordset*> recordsets_;
  int transDepth_ = 0;
  std::vector<std::string> deferredIndexes_;  // the CREATE INDEX statements to run again
  std::vector<std::string> shadowed_;         // the tables with a twin in the temporary store
  std::int64_t knownChanges_ = 0;             // sqlite3_total_changes64 after our own last write
  std::uint64_t device_ = 0;                  // the file opened: device and inode, 0 when unknown
  std::uint64_t inode_ = 0;
};

// An existing tree file held locked against every other program, as an open tree holds it, for
// as long as the object lives. Taken before a tree is deleted or replaced, so that no program is
// left working on a tree that is gone.
class TreeLock {
 public:
  // Throws DbError ("... is in use by another program") when another program holds the tree.
  // A file that is not an SQLite database, or one SQLite cannot open for writing, is no tree in
  // use: its lock holds nothing.
  static std::unique_ptr<TreeLock> Take(const std::filesystem::path& path);
  ~TreeLock();
  TreeLock(const TreeLock&) = delete;
  TreeLock& operator=(const TreeLock&) = delete;

 private:
  TreeLock() = default;
  sqlite3* db_ = nullptr;
};

// The work tables of one job in the temporary store while the job runs, when the tree is open
// read-only (Database::ShadowTables); on a tree open for writing the job writes the tree's own
// work tables, as it always has, and this does nothing.
class TemporaryWorkTables {
 public:
  TemporaryWorkTables(Database& db, const std::vector<std::string>& tables);
  ~TemporaryWorkTables();
  TemporaryWorkTables(const TemporaryWorkTables&) = delete;
  TemporaryWorkTables& operator=(const TemporaryWorkTables&) = delete;

  // True when the job's work tables are the temporary ones.
  bool Active() const { return active_; }

 private:
  Database& db_;
  bool active_ = false;
};

// Rolls back in its destructor unless Commit was called: a job that throws or returns early
// leaves the tree as it was.
// True while any tree of this program has a write transaction open, from its BEGIN until its
// COMMIT or ROLLBACK has ended. Safe to call from a signal handler: a front end that must end at
// once on a signal waits while this is true, so that no tree is left with a hot journal beside
// it.
bool WriteInProgress() noexcept;

// True when the file at `path` is a tree file of this program by its header (an SQLite file
// with the program's mark); the file is only read. A file to be replaced by a new tree must be
// one: anything else (a GEDCOM file, a page, a document) is never overwritten by a tree.
bool IsTreeFile(const std::filesystem::path& path);

class Transaction {
 public:
  explicit Transaction(Database& db) : db_(db) { db_.BeginTrans(); }
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit();
  void Rollback();

 private:
  Database& db_;
  bool open_ = true;
};

}  // namespace kw::db
