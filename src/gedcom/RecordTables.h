// The detail tables of a tree (db/Schema.h: facts, names, sources, citations, repositories,
// notes, media and their links, places, associations, the children of families) filled from the
// whole records an import keeps, one record at a time, in file order. What each table holds is
// described in docs/architecture.md ("The whole record").
//
// Every row is added at once through a prepared insert of its table; nothing of a record is kept
// once Add returns, except what ties records together: each cross-reference identifier of the
// file with the record and RIN it names (a small entry each), the pointers met before the record
// they name (the row to complete and the identifier), the pedigrees given under FAMC lines, and
// each place's number, count and whether it has coordinates (keyed by a 128-bit hash of its
// text, not the text). Finish completes the rows whose pointers named a record read later and
// builds the indexes left for the end.
#pragma once

#include <memory>

#include "gedcom/KeptRecord.h"

namespace kw::db {
struct Tree;
}

namespace kw::gedcom {

class RecordTables {
 public:
  // `tree` is open for writing (so it has the detail tables) and inside the import's
  // transaction. While the transaction is the outermost one, the detail tables' indexes are
  // dropped for the import and built again by Finish (or the commit), unless a table already
  // holds many rows. Errors throw db::DbError.
  explicit RecordTables(db::Tree& tree);
  ~RecordTables();
  RecordTables(const RecordTables&) = delete;
  RecordTables& operator=(const RecordTables&) = delete;

  // Adds the rows of one record. The header and the trailer are not kept here.
  void Add(const KeptRecord& record);

  // Once every record is added (at the end of the import, after its other tables): fills in the
  // record numbers, RINs and pedigrees of pointers that named a record read later, writes the
  // places' counts and builds the deferred indexes. A pointer to no record of the file keeps 0.
  void Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kw::gedcom
