// Database: the tree file, its catalogue of tables and the transactions.
#include "db/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <fstream>
#include <set>
#include <utility>

#include "common/Collation.h"
#include "common/Text.h"
#include "db/KeyText.h"
#include "db/Recordset.h"
#include "db/Statement.h"
#include "db/TableState.h"

namespace kw::db {

namespace {

// The write transactions open in this program (a lock-free counter, read by signal handlers).
std::atomic<int> openWrites{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Counts a write transaction of its own for as long as it lives.
struct CountedWrite {
  CountedWrite() { ++openWrites; }
  ~CountedWrite() { --openWrites; }
  CountedWrite(const CountedWrite&) = delete;
  CountedWrite& operator=(const CountedWrite&) = delete;
};

}  // namespace

bool WriteInProgress() noexcept { return openWrites.load() > 0; }

namespace {

// The page cache of a connection (32 MiB), and its size while deferred indexes are built.
constexpr const char* kCacheSize = "-32768";
constexpr const char* kIndexBuildCacheSize = "-16384";

// The mark of a tree file in the SQLite header ("KwTr"), and the file's layout version.
constexpr std::uint32_t kApplicationId = 0x4B775472;
constexpr int kUserVersion = 1;
// The store's own table: the locale and which index of a table is its primary index.
constexpr std::string_view kMetaTable = "KwMeta";
constexpr std::string_view kPrimaryPrefix = "Primary:";
constexpr std::size_t kMaxFields = 64;
constexpr std::size_t kMaxIndexFields = 16;
constexpr std::size_t kMaxIndexes = 100;

std::string PathText(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

bool IsReservedName(std::string_view name) {
  return common::EqualsNoCase(name, kMetaTable) ||
         common::EqualsNoCase(name.substr(0, std::min<std::size_t>(7, name.size())), "sqlite_");
}

bool IsRowidName(std::string_view name) {
  return common::EqualsNoCase(name, "rowid") || common::EqualsNoCase(name, "oid") ||
         common::EqualsNoCase(name, "_rowid_");
}

// Reads the first 100 bytes of the file: the SQLite header. Refuses anything that is not an
// SQLite database carrying the tree's mark, before SQLite ever opens the file.
void CheckTreeHeader(const std::filesystem::path& path) {
  std::error_code ec;
  if (path.empty()) throw DbError("no tree file was named (the path is empty)");
  auto status = std::filesystem::status(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    throw DbError("cannot read the tree file " + PathText(path) + ": " +
                  ec.message());  // a link loop
  }
  if (!std::filesystem::exists(status))
    throw DbError("the tree file " + PathText(path) + " does not exist", 0,
                  DbError::Reason::Missing);
  if (!std::filesystem::is_regular_file(status)) {
    throw DbError(PathText(path) + " is not a file", 0, DbError::Reason::NotATree);
  }

  std::array<unsigned char, 100> header{};
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DbError("cannot read " + PathText(path));
  in.read(reinterpret_cast<char*>(header.data()), header.size());
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
  if (in.gcount() != static_cast<std::streamsize>(header.size()) ||
      !std::equal(kMagic, kMagic + sizeof kMagic, header.begin())) {
    throw DbError(PathText(path) + " is not a tree database (not an SQLite file)", 0,
                  DbError::Reason::NotATree);
  }
  const std::uint32_t id = (std::uint32_t{header[68]} << 24) | (std::uint32_t{header[69]} << 16) |
                           (std::uint32_t{header[70]} << 8) | std::uint32_t{header[71]};
  if (id != kApplicationId) {
    throw DbError(
        PathText(path) + " is not a tree database (an SQLite database of another program)", 0,
        DbError::Reason::NotATree);
  }
}

// True when an interrupted job left a journal beside the tree that the next writing open rolls
// back (a hot journal: it starts with the journal's mark, which a finished job zeroes or
// removes).
bool HasHotJournal(const std::filesystem::path& path) {
  std::ifstream in(path.string() + "-journal", std::ios::binary);
  if (!in) return false;
  static constexpr unsigned char kJournalMark[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  std::array<unsigned char, sizeof kJournalMark> header{};
  in.read(reinterpret_cast<char*>(header.data()), header.size());
  return in.gcount() == static_cast<std::streamsize>(header.size()) &&
         std::equal(header.begin(), header.end(), kJournalMark);
}

// True when another program holds a lock on the tree (SQLite's lock bytes at 1 GiB).
bool LockedByAnother(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0x40000000;
  probe.l_len = 512 + 2;
  const bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  ::close(fd);
  return locked;
}

// True when the tree file is in write-ahead-log mode (as trees of an earlier version were): its
// header's read and write versions are 2.
bool InWalMode(const std::filesystem::path& path) {
  std::array<unsigned char, 20> header{};
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(header.data()), header.size());
  return in.gcount() == static_cast<std::streamsize>(header.size()) && header[18] == 2 &&
         header[19] == 2;
}

std::string InUse(const std::filesystem::path& path) {
  return "the tree " + PathText(path) + " is in use by another program";
}

DbError InUseError(const std::filesystem::path& path, int code = 0) {
  return DbError(InUse(path), code, DbError::Reason::InUse);
}

// The refusal of a read-only open of a tree that an earlier version made: it would answer in
// the old order of names (and a write-ahead log would leave files beside it).
DbError OutdatedError(const std::filesystem::path& path) {
  return DbError("the tree " + PathText(path) +
                     " was made by an earlier version of the program; open it once for writing "
                     "(File > Open in the desktop program, or kinweaver-cli import or options "
                     "with a change) to bring it up to date",
                 0, DbError::Reason::Outdated);
}

// The device and inode of the file at `path`, or {0, 0} when there is none.
std::pair<std::uint64_t, std::uint64_t> FileIdentity(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {0, 0};
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::int64_t QueryInt(sqlite3* db, const std::string& sql) {
  detail::Statement stmt(db, sql);
  return stmt.Step() ? stmt.ColumnInt(0) : 0;
}

// The field type of a declared column type as CreateTable writes it.
FieldDef ParseField(std::string name, std::string_view declared, std::string_view table) {
  FieldDef field;
  field.name = std::move(name);
  const std::string type = common::ToLower(common::StripWhiteSpace(declared));
  if (type == "long") {
    field.type = FieldType::Long;
  } else if (type == "integer") {
    field.type = FieldType::Integer;
  } else if (type == "boolean") {
    field.type = FieldType::Boolean;
  } else if (type == "memotext") {
    field.type = FieldType::Memo;
  } else if (type == "text") {
    field.type = FieldType::Text;
  } else if (type.size() > 6 && type.starts_with("text(") && type.back() == ')') {
    field.type = FieldType::Text;
    auto digits = std::string_view(type).substr(5, type.size() - 6);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), field.size);
    if (ec != std::errc() || end != digits.data() + digits.size() || field.size <= 0) {
      throw DbError("field \"" + field.name + "\" of \"" + std::string(table) +
                    "\" has an unknown type \"" + std::string(declared) + "\"");
    }
  } else {
    throw DbError("field \"" + field.name + "\" of \"" + std::string(table) +
                  "\" has an unknown type \"" + std::string(declared) + "\"");
  }
  return field;
}

void CheckDefinition(const TableDef& def) {
  const std::string where = "table \"" + def.name + "\": ";
  if (def.name.empty()) throw DbError("a table needs a name");
  if (IsReservedName(def.name)) throw DbError(where + "the name is reserved");
  if (def.fields.empty()) throw DbError(where + "a table needs at least one field");
  if (def.fields.size() > kMaxFields) throw DbError(where + "too many fields");
  if (def.indexes.size() > kMaxIndexes) throw DbError(where + "too many indexes");
  std::set<std::string> names;
  for (const FieldDef& field : def.fields) {
    if (field.name.empty()) throw DbError(where + "a field needs a name");
    if (IsRowidName(field.name))
      throw DbError(where + "the field name \"" + field.name + "\" is reserved");
    if (!names.insert(common::ToLower(field.name)).second) {
      throw DbError(where + "field \"" + field.name + "\" is defined twice");
    }
    const bool text = field.type == FieldType::Text || field.type == FieldType::Memo;
    if (field.size < 0 || (field.size != 0 && field.type != FieldType::Text)) {
      throw DbError(where + "field \"" + field.name + "\": a size is only given to Text fields");
    }
    if (text && !field.allowZeroLength) {
      throw DbError(where + "field \"" + field.name + "\": text fields always allow \"\"");
    }
  }
  std::set<std::string> indexNames;
  int primaries = 0;
  for (const IndexDef& index : def.indexes) {
    if (index.name.empty()) throw DbError(where + "an index needs a name");
    if (!indexNames.insert(common::ToLower(index.name)).second) {
      throw DbError(where + "index \"" + index.name + "\" is defined twice");
    }
    if (index.fields.empty() || index.fields.size() > kMaxIndexFields) {
      throw DbError(where + "index \"" + index.name + "\" needs 1 to 16 fields");
    }
    for (const std::string& field : index.fields) {
      if (def.FindField(field) == nullptr) {
        throw DbError(where + "index \"" + index.name + "\" names an unknown field \"" + field +
                      "\"");
      }
    }
    if (index.primary && !index.unique) {
      throw DbError(where + "the primary index \"" + index.name + "\" must be unique");
    }
    if (index.primary && ++primaries > 1) throw DbError(where + "more than one primary index");
  }
}

// CREATE TABLE for `def`, its text fields in the store's order; `temporary`: in the
// connection's temporary store.
std::string TableSql(const TableDef& def, bool temporary) {
  std::string sql =
      (temporary ? "CREATE TEMP TABLE " : "CREATE TABLE ") + detail::Quote(def.name) + " (";
  for (std::size_t i = 0; i < def.fields.size(); ++i) {
    const FieldDef& field = def.fields[i];
    if (i > 0) sql += ", ";
    sql += detail::Quote(field.name) + " " + DeclaredType(field);
    if (field.type == FieldType::Text || field.type == FieldType::Memo) {
      sql += std::string(" COLLATE ") + kKeyCollation;
    }
  }
  return sql + ")";
}

// CREATE INDEX for one index of `def`, named table + "_" + index.
std::string IndexSql(const TableDef& def, const IndexDef& index, bool temporary) {
  std::string create = index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
  create += (temporary ? "temp." : "") + detail::Quote(def.name + "_" + index.name) + " ON " +
            detail::Quote(def.name) + " (";
  for (std::size_t i = 0; i < index.fields.size(); ++i) {
    create += (i > 0 ? ", " : "") + detail::Quote(def.FindField(index.fields[i])->name);
  }
  return create + ")";
}

}  // namespace

namespace detail {

FieldIndex::FieldIndex(const std::vector<FieldDef>& fields) : fields_(&fields) {
  std::size_t size = 8;
  while (size < fields.size() * 4) size *= 2;
  slots_.resize(size);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::uint32_t hash = Hash(fields[i].name);
    std::size_t at = hash & (size - 1);
    while (slots_[at].ordinal >= 0) at = (at + 1) & (size - 1);
    slots_[at] = {hash, static_cast<int>(i)};
  }
}

std::uint32_t FieldIndex::Hash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    hash ^= (u >= 'A' && u <= 'Z') ? u + ('a' - 'A') : u;
    hash *= 16777619u;
  }
  return hash;
}

int FieldIndex::Find(std::string_view name) const {
  const std::uint32_t hash = Hash(name);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.ordinal < 0) return -1;
    if (slot.hash == hash &&
        common::EqualsNoCase((*fields_)[static_cast<std::size_t>(slot.ordinal)].name, name)) {
      return slot.ordinal;
    }
  }
}

TableState::TableState(TableDef definition)
    : def(std::move(definition)), quotedName(Quote(def.name)), fieldIndex(def.fields) {
  columnList = "rowid";
  for (const FieldDef& field : def.fields) columnList += ", " + Quote(field.name);
  for (const IndexDef& index : def.indexes) {
    for (const std::string& name : index.fields) {
      if (const int field = fieldIndex.Find(name); field >= 0)
        indexedFields |= std::uint64_t{1} << field;
    }
  }
}

}  // namespace detail

void Database::AddField(std::string_view table, const FieldDef& field, std::int64_t initial) {
  AddField(table, field, std::optional<std::int64_t>(initial));
}

void Database::AddField(std::string_view table, const FieldDef& field) {
  AddField(table, field, std::optional<std::int64_t>());
}

void Database::AddField(std::string_view table, const FieldDef& field,
                        std::optional<std::int64_t> initial) {
  if (db_ == nullptr) throw DbError("the tree database is closed");
  const TableDef& def = GetTable(table);
  if (def.FindField(field.name) != nullptr) {
    throw DbError("table \"" + def.name + "\" already has the field \"" + field.name + "\"");
  }
  if (transDepth_ > 0 || !recordsets_.empty()) {
    throw DbError("the field \"" + field.name + "\" cannot be added while the tree is in use");
  }
  std::string sql = "ALTER TABLE " + detail::Quote(def.name) + " ADD COLUMN " +
                    detail::Quote(field.name) + " " + DeclaredType(field);
  if (field.type == FieldType::Text || field.type == FieldType::Memo) {
    sql += std::string(" COLLATE ") + kKeyCollation;
  }
  const std::string fill = initial
                               ? "UPDATE " + detail::Quote(def.name) + " SET " +
                                     detail::Quote(field.name) + " = " + std::to_string(*initial)
                               : std::string();
  NoticeOutsideChanges();
  CountedWrite counted;
  detail::ExecSql(db_, "BEGIN");
  try {
    detail::ExecSql(db_, sql);
    if (!fill.empty()) detail::ExecSql(db_, fill);
    detail::ExecSql(db_, "COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  knownChanges_ = sqlite3_total_changes64(db_);
  LoadCatalogue();
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

Database::Database(std::filesystem::path path, sqlite3* db) : path_(std::move(path)), db_(db) {}

Database::~Database() {
  try {
    Close();
  } catch (...) {
    // Closing never throws out of a destructor; the file is consistent either way.
  }
}

void Database::Configure(sqlite3* db) {
  sqlite3_extended_result_codes(db, 1);
  RegisterKeyCollation(db);
  // One program holds a tree at a time: the connection keeps the file locked from its first
  // read until it closes, which also spares a system call for each statement.
  sqlite3_busy_timeout(db, 500);
  // The file is read through the page cache (32 MiB at most) and never mapped into memory: every
  // page read through a mapping stays in the program's resident memory, hundreds of MiB for a
  // tree of a million people, where the cache keeps a fixed limit. The walks of the reports
  // read in key order, so reading through the system's file cache costs them little.
  detail::ExecSql(db, std::string("PRAGMA synchronous = FULL; PRAGMA cache_size = ") + kCacheSize +
                          "; PRAGMA temp_store = MEMORY; PRAGMA locking_mode = EXCLUSIVE; "
                          "PRAGMA mmap_size = 0");
}

void Database::UseRollbackJournal(sqlite3* db) {
  // The rollback journal keeps every committed change in the tree file itself, so the file alone
  // is the whole tree whenever no job runs (a write-ahead log would hold recent work beside it
  // until a checkpoint). Switching a tree made with a write-ahead log moves the log into the
  // file. A bulk import writes new pages, which need no journal. Between jobs the journal is an
  // empty file (none once the tree is closed).
  detail::ExecSql(db, "PRAGMA journal_mode = DELETE; PRAGMA journal_size_limit = 0");
}

void Database::LockExclusively(sqlite3* db) {
  // From now until the tree is closed: a program that only read would hold a shared lock, and
  // two such programs would each stop the other's writes.
  detail::ExecSql(db, "BEGIN EXCLUSIVE; COMMIT");
}

namespace {

// The meta value that names the order the tree's text indexes were built in.
constexpr std::string_view kKeyOrderName = "KeyOrder";

void PutKeyOrderMark(sqlite3* db) {
  detail::Statement put(db,
                        "INSERT OR REPLACE INTO " + detail::Quote(kMetaTable) + " VALUES (?, ?)");
  put.BindCopy(1, kKeyOrderName);
  put.BindCopy(2, common::KeyOrderMark());
  put.Step();
  put.Reset();
}

// SQLite's own count of the memory it holds takes a lock at every allocation; nothing here reads
// it. Set before SQLite's first use (afterwards the call changes nothing and is harmless).
void ConfigureLibrary() {
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)configured;
}

}  // namespace

std::unique_ptr<Database> Database::CreateDatabase(const std::filesystem::path& path,
                                                   std::string_view locale) {
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    throw DbError("cannot create the tree " + PathText(path) + ": the file already exists");
  }
  ConfigureLibrary();
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<Database> db(new Database(path, raw));
  try {
    detail::Check(raw, rc, "cannot create the tree " + PathText(path));
    Configure(raw);
    detail::ExecSql(raw, "PRAGMA application_id = " + std::to_string(kApplicationId) +
                             "; PRAGMA user_version = " + std::to_string(kUserVersion));
    detail::ExecSql(raw, "BEGIN; CREATE TABLE " + detail::Quote(kMetaTable) +
                             " (Name TEXT NOT NULL PRIMARY KEY, Value TEXT)");
    detail::Statement put(raw,
                          "INSERT INTO " + detail::Quote(kMetaTable) + " VALUES ('Locale', ?)");
    put.BindCopy(1, locale);
    put.Step();
    put.Reset();
    PutKeyOrderMark(raw);
    detail::ExecSql(raw, "COMMIT");
    if (QueryInt(raw, "PRAGMA application_id") != kApplicationId) {
      throw DbError("cannot create the tree " + PathText(path) + ": the file was not written");
    }
    LockExclusively(raw);
    UseRollbackJournal(raw);
    db->locale_ = std::string(locale);
    db->keyOrder_ = common::KeyOrderMark();
  } catch (...) {
    // Leave nothing behind of a tree that could not be made.
    db->Close();
    std::filesystem::remove(path, ec);
    std::filesystem::remove(path.string() + "-wal", ec);
    std::filesystem::remove(path.string() + "-shm", ec);
    std::filesystem::remove(path.string() + "-journal", ec);
    throw;
  }
  return db;
}

std::unique_ptr<Database> Database::OpenDatabase(const std::filesystem::path& path, Access access) {
  CheckTreeHeader(path);
  ConfigureLibrary();
  const bool writing = access == Access::ReadWrite;
  if (!writing && HasHotJournal(path)) {
    if (LockedByAnother(path)) throw InUseError(path);
    throw DbError("the tree " + PathText(path) +
                      " was left unfinished by an interrupted job; it will be repaired when "
                      "opened for writing",
                  0, DbError::Reason::Unfinished);
  }
  if (!writing && InWalMode(path)) throw OutdatedError(path);
  const auto identity = FileIdentity(path);
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(
      path.c_str(), &raw,
      (writing ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<Database> db(new Database(path, raw));
  detail::Check(raw, rc, "cannot open the tree " + PathText(path));
  if (writing && sqlite3_db_readonly(raw, "main") == 1) {
    throw DbError("cannot open the tree " + PathText(path) + " for writing: the file is read-only",
                  0, DbError::Reason::ReadOnly);
  }
  std::int64_t id = 0;
  try {
    Configure(raw);
    // Reading only, the first read's shared lock stays (the connection's locking mode is
    // exclusive): no other program writes the tree while this one reads it.
    id = QueryInt(raw, "PRAGMA application_id");
    if (writing) LockExclusively(raw);
  } catch (const DbError& e) {
    if ((e.SqliteCode() & 0xFF) == SQLITE_BUSY) throw InUseError(path, e.SqliteCode());
    if ((e.SqliteCode() & 0xFF) == SQLITE_CORRUPT || (e.SqliteCode() & 0xFF) == SQLITE_NOTADB) {
      // A file cut short or overwritten: say so, not which setting happened to read it first.
      throw DbError(
          "the tree " + PathText(path) + " is damaged (" + sqlite3_errstr(e.SqliteCode()) + ")",
          e.SqliteCode(), DbError::Reason::Damaged);
    }
    throw;
  }
  if (id != kApplicationId ||
      QueryInt(raw, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '" +
                        std::string(kMetaTable) + "'") != 1) {
    throw DbError(PathText(path) + " is not a tree database", 0, DbError::Reason::NotATree);
  }
  // The program makes tables and indexes only: a trigger or a view would run or show what the
  // program never wrote (a trigger stored in a file can change any table behind its back).
  if (QueryInt(raw, "SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view')") != 0) {
    throw DbError(PathText(path) + " is not a tree database (it holds triggers or views)", 0,
                  DbError::Reason::NotATree);
  }
  // The lock came with the first read. A program that replaced the tree while this one waited
  // for it has left this one holding the old file: the tree was in use.
  if (identity != FileIdentity(path)) throw InUseError(path);
  db->device_ = identity.first;
  db->inode_ = identity.second;
  if (writing) UseRollbackJournal(raw);
  db->LoadCatalogue();
  if (writing) {
    db->ReindexInKeyOrder();
  } else if (db->keyOrder_ != common::KeyOrderMark()) {
    throw OutdatedError(path);
  }
  return db;
}

void Database::ReindexInKeyOrder() {
  const std::string mark = common::KeyOrderMark();
  if (keyOrder_ == mark) return;
  // A tree made by an earlier version (or with other collation data) has its text indexes in
  // another order: they are rebuilt once, all or nothing, and the mark says so from then on.
  CountedWrite counted;
  detail::ExecSql(db_, "BEGIN");
  try {
    detail::ExecSql(db_, std::string("REINDEX ") + kKeyCollation);
    PutKeyOrderMark(db_);
    detail::ExecSql(db_, "COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  knownChanges_ = sqlite3_total_changes64(db_);
  keyOrder_ = mark;
}

void Database::Close() {
  if (db_ == nullptr) return;
  for (Recordset* recordset : recordsets_) recordset->Detach();
  recordsets_.clear();
  if (transDepth_ > 0) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    --openWrites;
  }
  transDepth_ = 0;
  tables_.clear();
  sqlite3* db = db_;
  db_ = nullptr;
  if (sqlite3_close(db) != SQLITE_OK) {
    int rc = sqlite3_close_v2(db);  // statements still open: closes when the last one goes
    if (rc != SQLITE_OK) throw DbError("cannot close the tree " + PathText(path_), rc);
  }
}

// ---------------------------------------------------------------------------------------------
// The catalogue: table definitions as the file holds them

void Database::LoadCatalogue() {
  tables_.clear();
  detail::Statement meta(db_, "SELECT Name, Value FROM " + detail::Quote(kMetaTable));
  std::vector<std::pair<std::string, std::string>> primaries;
  while (meta.Step()) {
    std::string name(meta.ColumnText(0));
    std::string value(meta.ColumnText(1));
    if (name == "Locale") {
      locale_ = value;
    } else if (name == kKeyOrderName) {
      keyOrder_ = value;
    } else if (name.starts_with(kPrimaryPrefix)) {
      primaries.emplace_back(name.substr(kPrimaryPrefix.size()), value);
    }
  }
  detail::Statement tables(db_,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                           "'sqlite\\_%' ESCAPE '\\' AND name <> '" +
                               std::string(kMetaTable) + "' ORDER BY rowid");
  while (tables.Step()) LoadTable(std::string(tables.ColumnText(0)));
  for (const auto& [table, index] : primaries) {
    for (auto& state : tables_) {
      if (!common::EqualsNoCase(state->def.name, table)) continue;
      for (IndexDef& def : state->def.indexes) {
        if (common::EqualsNoCase(def.name, index)) def.primary = true;
      }
    }
  }
}

void Database::LoadTable(const std::string& sqlName) {
  TableDef def;
  def.name = sqlName;
  detail::Statement columns(db_, "SELECT name, type FROM pragma_table_info(?) ORDER BY cid");
  columns.BindCopy(1, sqlName);
  while (columns.Step()) {
    def.fields.push_back(
        ParseField(std::string(columns.ColumnText(0)), columns.ColumnText(1), sqlName));
  }
  // Indexes in the order they were made; their names carry the table's name and "_" in front.
  detail::Statement indexes(
      db_,
      "SELECT m.name, l.\"unique\" FROM sqlite_master AS m JOIN pragma_index_list(m.tbl_name) AS l "
      "ON l.name = m.name WHERE m.type = 'index' AND m.tbl_name = ? AND l.origin = 'c' "
      "ORDER BY m.rowid");
  indexes.BindCopy(1, sqlName);
  detail::Statement keys(db_, "SELECT name FROM pragma_index_info(?) ORDER BY seqno");
  const std::string prefix = sqlName + "_";
  while (indexes.Step()) {
    std::string sqlIndex(indexes.ColumnText(0));
    if (sqlIndex.size() <= prefix.size() ||
        !common::EqualsNoCase(std::string_view(sqlIndex).substr(0, prefix.size()), prefix)) {
      continue;  // not one of ours
    }
    IndexDef index;
    index.name = sqlIndex.substr(prefix.size());
    index.unique = indexes.ColumnInt(1) != 0;
    keys.BindCopy(1, sqlIndex);
    while (keys.Step()) index.fields.emplace_back(keys.ColumnText(0));
    keys.Reset();
    def.indexes.push_back(std::move(index));
  }
  tables_.push_back(std::make_unique<detail::TableState>(std::move(def)));
}

detail::TableState& Database::State(std::string_view name) const {
  if (db_ == nullptr) throw DbError("the tree database is closed");
  for (const auto& state : tables_) {
    if (common::EqualsNoCase(state->def.name, name)) return *state;
  }
  throw DbError("the tree has no table \"" + std::string(name) + "\"");
}

bool Database::HasTable(std::string_view name) const {
  return std::any_of(tables_.begin(), tables_.end(), [&](const auto& state) {
    return common::EqualsNoCase(state->def.name, name);
  });
}

const TableDef& Database::GetTable(std::string_view name) const { return State(name).def; }

std::vector<std::string> Database::TableNames() const {
  std::vector<std::string> names;
  for (const auto& state : tables_) names.push_back(state->def.name);
  return names;
}

void Database::CreateTable(const TableDef& def) {
  if (db_ == nullptr) throw DbError("the tree database is closed");
  CheckDefinition(def);
  if (HasTable(def.name)) throw DbError("table \"" + def.name + "\" already exists");
  if (transDepth_ > 0)
    throw DbError("table \"" + def.name + "\" cannot be created inside a transaction");

  NoticeOutsideChanges();
  DropCursors(nullptr);
  CountedWrite counted;
  detail::ExecSql(db_, "BEGIN");
  try {
    detail::ExecSql(db_, TableSql(def, false));
    for (const IndexDef& index : def.indexes) {
      detail::ExecSql(db_, IndexSql(def, index, false));
      if (index.primary) {
        detail::Statement put(db_, "INSERT INTO " + detail::Quote(kMetaTable) + " VALUES (?, ?)");
        put.BindCopy(1, std::string(kPrimaryPrefix) + def.name);
        put.BindCopy(2, index.name);
        put.Step();
        put.Reset();
      }
    }
    detail::ExecSql(db_, "COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  knownChanges_ = sqlite3_total_changes64(db_);
  // Read back what the file now holds, so a new table looks exactly as it will after reopening.
  LoadTable(def.name);
  for (IndexDef& index : tables_.back()->def.indexes) {
    const IndexDef* given = def.FindIndex(index.name);
    index.primary = given != nullptr && given->primary;
  }
}

// ---------------------------------------------------------------------------------------------
// Record sets

std::unique_ptr<Recordset> Database::OpenRecordset(std::string_view table) {
  detail::TableState& state = State(table);
  std::unique_ptr<Recordset> recordset(new Recordset(*this, state));
  recordsets_.push_back(recordset.get());
  recordset->MoveFirst();
  return recordset;
}

void Database::Forget(Recordset* recordset) {
  recordsets_.erase(std::remove(recordsets_.begin(), recordsets_.end(), recordset),
                    recordsets_.end());
}

void Database::DropCursors(const detail::TableState* onlyTable, const Recordset* keep) {
  for (Recordset* recordset : recordsets_) {
    if (recordset == keep) continue;
    if (onlyTable == nullptr || recordset->table_ == onlyTable) recordset->DropCursor();
  }
}

void Database::InvalidateAll() {
  for (auto& state : tables_) {
    ++state->version;
    state->count = -1;
    // Rows may have come from elsewhere: look for the highest rowid again at the next add, but
    // never go below a rowid this session has given out.
    if (state->nextRowid > 0) state->floorRowid = state->nextRowid;
    state->nextRowid = 0;
  }
  knownChanges_ = sqlite3_total_changes64(db_);
}

void Database::NoticeOutsideChanges() {
  if (sqlite3_total_changes64(db_) != knownChanges_) {
    DropCursors(nullptr);
    InvalidateAll();
  }
}

void Database::BeforeWrite(detail::TableState& table, const Recordset* keep) {
  NoticeOutsideChanges();
  // Outside a transaction every write commits at once, which needs every reading statement of
  // the connection finished; inside one only the cursors on the table itself must let go.
  // SQLite lets a query go on through a change of the row it stands on, as long as the change
  // moves no entry of the index it walks.
  if (transDepth_ > 0) {
    DropCursors(&table, keep);
  } else {
    DropCursors(nullptr);
  }
}

void Database::AfterWrite(detail::TableState& table, int rowsAdded) {
  ++table.version;
  if (table.count >= 0) table.count += rowsAdded;
  knownChanges_ = sqlite3_total_changes64(db_);
}

// ---------------------------------------------------------------------------------------------
// Transactions and direct SQL

void Database::Exec(const char* sql) { detail::ExecSql(db_, sql); }

void Database::BeginTrans() {
  if (db_ == nullptr) throw DbError("the tree database is closed");
  if (transDepth_ == 0) {
    // Counted before BEGIN, so that no moment of the transaction goes uncounted.
    ++openWrites;
    try {
      Exec("BEGIN IMMEDIATE");
    } catch (const DbError& e) {
      --openWrites;
      if ((e.SqliteCode() & 0xFF) == SQLITE_BUSY) throw InUseError(path_, e.SqliteCode());
      throw;
    }
  } else {
    Exec(("SAVEPOINT kw" + std::to_string(transDepth_)).c_str());
  }
  ++transDepth_;
}

void Database::CommitTrans() {
  if (db_ == nullptr) throw DbError("the tree database is closed");
  if (transDepth_ == 0) throw DbError("CommitTrans without BeginTrans");
  DropCursors(nullptr);
  if (transDepth_ == 1) {
    if (inode_ != 0 && FileIdentity(path_) != std::pair{device_, inode_}) {
      Rollback();
      throw DbError("the tree " + PathText(path_) +
                    " was removed or replaced by another program; nothing was saved");
    }
    BuildDeferredIndexes();
    Exec("COMMIT");
    --openWrites;
  } else {
    Exec(("RELEASE kw" + std::to_string(transDepth_ - 1)).c_str());
  }
  --transDepth_;
}

void Database::Rollback() {
  if (db_ == nullptr) throw DbError("the tree database is closed");
  if (transDepth_ == 0) throw DbError("Rollback without BeginTrans");
  DropCursors(nullptr);
  if (transDepth_ == 1) {
    deferredIndexes_.clear();  // the rollback brings them back
    struct Ended {
      ~Ended() { --openWrites; }
    } ended;
    Exec("ROLLBACK");
  } else {
    const std::string name = "kw" + std::to_string(transDepth_ - 1);
    Exec(("ROLLBACK TO " + name + "; RELEASE " + name).c_str());
  }
  --transDepth_;
  InvalidateAll();
}

void Database::DeferIndex(std::string_view table, std::string_view index) {
  if (db_ == nullptr) throw DbError("the tree database is closed");
  const detail::TableState& state = State(table);
  const IndexDef* def = state.def.FindIndex(index);
  if (def == nullptr) {
    throw DbError("no index \"" + std::string(index) + "\" on \"" + state.def.name + "\"");
  }
  if (transDepth_ != 1) return;
  const std::string name = state.def.name + "_" + def->name;
  detail::Statement find(db_, "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?");
  find.BindCopy(1, name);
  if (!find.Step()) return;  // already dropped
  std::string create(find.ColumnText(0));
  find.Reset();
  NoticeOutsideChanges();
  DropCursors(nullptr);
  Exec(("DROP INDEX " + detail::Quote(name)).c_str());
  deferredIndexes_.push_back(std::move(create));
  InvalidateAll();
}

void Database::BuildDeferredIndexes() {
  if (deferredIndexes_.empty()) return;
  NoticeOutsideChanges();
  DropCursors(nullptr);
  std::vector<std::string> creates = std::move(deferredIndexes_);
  deferredIndexes_.clear();
  // Building an index sorts the table's keys. With the temporary store in memory SQLite sorts
  // them all in memory (hundreds of MiB for the largest index of a tree of a million people);
  // with it in files the sort works in runs of a few MiB and merges them from files. The switch
  // is refused when the connection holds temporary tables (it would drop them): then the sort
  // stays in memory.
  bool inFiles = false;
  try {
    Exec("PRAGMA temp_store = FILE");
    inFiles = true;
  } catch (const DbError&) {
  }
  Exec((std::string("PRAGMA cache_size = ") + kIndexBuildCacheSize).c_str());
  struct Restore {
    Database& db;
    bool inFiles;
    ~Restore() {
      try {
        db.Exec((std::string("PRAGMA cache_size = ") + kCacheSize).c_str());
        if (inFiles) db.Exec("PRAGMA temp_store = MEMORY");
      } catch (...) {
      }
    }
  } restore{*this, inFiles};
  for (const std::string& create : creates) Exec(create.c_str());
  InvalidateAll();
}

bool Database::ReadOnly() const {
  if (db_ == nullptr) throw DbError("the tree database is closed");
  return sqlite3_db_readonly(db_, "main") == 1;
}

void Database::ForgetStatements() {
  for (Recordset* recordset : recordsets_) recordset->ForgetStatements();
}

void Database::ShadowTables(const std::vector<std::string>& tables) {
  if (db_ == nullptr) throw DbError("the tree database is closed");
  if (transDepth_ > 0) throw DbError("work tables cannot be set aside inside a transaction");
  NoticeOutsideChanges();
  ForgetStatements();
  try {
    for (const std::string& name : tables) {
      const TableDef& def = GetTable(name);
      if (std::find(shadowed_.begin(), shadowed_.end(), def.name) != shadowed_.end()) continue;
      detail::ExecSql(db_, TableSql(def, true));
      shadowed_.push_back(def.name);
      for (const IndexDef& index : def.indexes) detail::ExecSql(db_, IndexSql(def, index, true));
    }
  } catch (...) {
    InvalidateAll();
    throw;
  }
  InvalidateAll();
}

void Database::DropShadowTables() {
  if (db_ == nullptr || shadowed_.empty()) return;
  NoticeOutsideChanges();
  ForgetStatements();
  std::vector<std::string> names = std::move(shadowed_);
  shadowed_.clear();
  for (const std::string& name : names) Exec(("DROP TABLE temp." + detail::Quote(name)).c_str());
  InvalidateAll();
}

void Database::Execute(std::string_view sql) {
  if (db_ == nullptr) throw DbError("the tree database is closed");
  NoticeOutsideChanges();
  DropCursors(nullptr);
  try {
    detail::ExecSql(db_, std::string(sql));
  } catch (...) {
    InvalidateAll();
    throw;
  }
  InvalidateAll();
}

bool IsTreeFile(const std::filesystem::path& path) {
  try {
    CheckTreeHeader(path);
    return true;
  } catch (const DbError&) {
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// The lock taken before a tree is replaced

std::unique_ptr<TreeLock> TreeLock::Take(const std::filesystem::path& path) {
  std::unique_ptr<TreeLock> lock(new TreeLock);
  try {
    CheckTreeHeader(path);
  } catch (const DbError&) {
    return lock;  // not a database: nothing can hold it as a tree
  }
  ConfigureLibrary();
  int rc = sqlite3_open_v2(path.c_str(), &lock->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(lock->db_, 500);
    // In exclusive locking mode the lock a transaction takes stays until the connection closes.
    rc = sqlite3_exec(lock->db_, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT",
                      nullptr, nullptr, nullptr);
  }
  if ((rc & 0xFF) == SQLITE_BUSY) throw InUseError(path, rc);
  return lock;
}

TreeLock::~TreeLock() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
}

TemporaryWorkTables::TemporaryWorkTables(Database& db, const std::vector<std::string>& tables)
    : db_(db) {
  if (!db_.ReadOnly()) return;
  db_.ShadowTables(tables);
  active_ = true;
}

TemporaryWorkTables::~TemporaryWorkTables() {
  if (!active_) return;
  try {
    db_.DropShadowTables();
  } catch (...) {
    // The twins go with the connection at the latest; the tree file never held them.
  }
}

Transaction::~Transaction() {
  if (!open_) return;
  try {
    db_.Rollback();
  } catch (...) {
    // A destructor does not throw; closing the database rolls back what is left.
  }
}

void Transaction::Commit() {
  if (!open_) throw DbError("the transaction has already ended");
  db_.CommitTrans();
  open_ = false;
}

void Transaction::Rollback() {
  if (!open_) throw DbError("the transaction has already ended");
  open_ = false;
  db_.Rollback();
}

}  // namespace kw::db
