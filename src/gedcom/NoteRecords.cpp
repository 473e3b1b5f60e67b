// The note records of one import and the pointers to them.
#include "gedcom/NoteRecords.h"

#include "db/Database.h"
#include "db/Statement.h"

namespace kw::gedcom {

namespace {

using db::detail::Statement;

// Used by Start to clear any tables left under these names before making them, and by Drop; "IF
// EXISTS" lets either run when a table is absent.
constexpr const char* kDrop =
    "DROP TABLE IF EXISTS ImportNoteRec; DROP TABLE IF EXISTS ImportNoteRef";

}  // namespace

NoteRecords::NoteRecords(db::Database& db) : db_(db) {}

NoteRecords::~NoteRecords() = default;

void NoteRecords::Start() {
  db_.Execute(std::string(kDrop) +
              "; CREATE TABLE ImportNoteRec (Id TEXT, Text TEXT, Cont INTEGER, Conc INTEGER)"
              "; CREATE TABLE ImportNoteRef (Rin INTEGER, At INTEGER, Id TEXT)");
  made_ = true;
  // The inserts are prepared only after the tables exist, since SQLite cannot prepare a statement
  // on a missing table. Each is reused for every row; AddRecord and AddPointer need Start first.
  addRecord_ =
      std::make_unique<Statement>(db_.Handle(), "INSERT INTO ImportNoteRec VALUES (?, ?, ?, ?)");
  addPointer_ =
      std::make_unique<Statement>(db_.Handle(), "INSERT INTO ImportNoteRef VALUES (?, ?, ?)");
}

void NoteRecords::AddRecord(std::string_view id, std::string_view text, long contLines,
                            long concLines) {
  Statement& add = *addRecord_;
  add.BindCopy(1, id);
  add.BindCopy(2, text);
  add.BindInt(3, contLines);
  add.BindInt(4, concLines);
  add.Step();
  // Reset after each step so the next call can bind and run the same statement again.
  add.Reset();
}

void NoteRecords::AddPointer(long rin, std::size_t at, std::string_view id) {
  Statement& add = *addPointer_;
  add.BindInt(1, rin);
  add.BindInt(2, static_cast<std::int64_t>(at));
  add.BindCopy(3, id);
  add.Step();
  add.Reset();
}

NoteRecords::Resolved NoteRecords::Resolve(
    const std::function<void(long, std::size_t, std::string_view, std::string_view)>& fill) {
  Resolved resolved;
  // Without Start there are no tables, so every count stays 0.
  if (!made_) return resolved;
  // Indexes for the lookups, built once on the rows.
  db_.Execute(
      "CREATE INDEX ImportNoteRecId ON ImportNoteRec (Id); "
      "CREATE INDEX ImportNoteRefId ON ImportNoteRef (Id)");
  {
    // The first record of each identifier; pointers in the order added (rowid).
    Statement pointers(db_.Handle(),
                       "SELECT r.Rin, r.At, r.Id, (SELECT n.Text FROM ImportNoteRec n "
                       "WHERE n.Id = r.Id ORDER BY n.rowid LIMIT 1) FROM ImportNoteRef r "
                       "ORDER BY r.rowid");
    while (pointers.Step()) {
      // The subquery gives NULL when no record has the pointer's identifier: a pointer "@N9@" with
      // no N9 record counts as missing and fill is not called for it.
      if (pointers.ColumnType(3) == SQLITE_NULL) {
        ++resolved.missing;
        continue;
      }
      ++resolved.filled;
      fill(static_cast<long>(pointers.ColumnInt(0)),
           static_cast<std::size_t>(pointers.ColumnInt(1)), pointers.ColumnText(2),
           pointers.ColumnText(3));
    }
  }
  // Counts each identifier once (only its lowest-rowid record) and only when some pointer names
  // it. With two N1 records and one pointer to N1: records 1, with the first record's CONT and
  // CONC lines. total() yields 0 on no rows, so the sums are never NULL.
  Statement used(db_.Handle(),
                 "SELECT count(*), total(n.Cont), total(n.Conc) FROM ImportNoteRec n "
                 "WHERE n.rowid = (SELECT min(m.rowid) FROM ImportNoteRec m WHERE m.Id = n.Id) "
                 "AND EXISTS (SELECT 1 FROM ImportNoteRef r WHERE r.Id = n.Id)");
  if (used.Step()) {
    resolved.records = static_cast<long>(used.ColumnInt(0));
    resolved.contLines = static_cast<long>(used.ColumnInt(1));
    resolved.concLines = static_cast<long>(used.ColumnInt(2));
  }
  return resolved;
}

void NoteRecords::Drop() {
  if (!made_) return;
  // The prepared inserts are released before their tables are dropped; a later Start prepares them
  // anew.
  addRecord_.reset();
  addPointer_.reset();
  db_.Execute(kDrop);
  // A later Resolve or Drop does nothing until Start runs again.
  made_ = false;
}

}  // namespace kw::gedcom
