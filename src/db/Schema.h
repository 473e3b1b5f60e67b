// The tables of a tree: every table, field and index, in the order a new tree creates them, and
// the one record each of Options and StatsTbl start with.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "db/TableDef.h"

namespace kw::db {

class Database;

// The definitions of the ten tables in creation order: IndiTbl, ChildTbl, FamTbl, NotesTbl,
// RegiTbl, Options, StatsTbl, AhnenTbl, IndiXRef, FamXRef.
const std::vector<TableDef>& TreeTables();

// The definition of one table of the tree, the kept tables included (name without regard to case).
// Throws DbError for a name that is not one of them.
const TableDef& TreeTable(std::string_view name);

// The table names in the order OpenTables opens their record sets (spelled as OpenTables spells
// them; names match without regard to case).
inline constexpr std::array<std::string_view, 10> kOpenTablesOrder = {
    "FamTbl",  "IndiTbl",  "NotesTbl", "ChildTbl", "RegiTbl",
    "Options", "StatsTbl", "AhnenTbl", "IndiXRef", "FamXref"};

// Each creates its table(s) with their indexes in `db`; CreateOptionsTbl and CreateStatsTbl also
// add the table's one record (the default options / "", 0, 0). CreateXrefTbl creates IndiXRef
// and FamXRef. Errors throw DbError.
void CreateIndiTbl(Database& db);
void CreateChildTbl(Database& db);
void CreateFamTbl(Database& db);
void CreateNotesTbl(Database& db);
void CreateRegiTbl(Database& db);
void CreateOptionsTbl(Database& db);
void CreateStatsTbl(Database& db);
void CreateAhnenTbl(Database& db);
void CreateXrefTbl(Database& db);

// The tables that keep every line of the imported GEDCOM files beside the ten above (created
// after them, in this order):
//   GedRecord  one row per record in file order: RecNo (primary, 1, 2, ... over every import),
//              ImportNo (1 for the tree's first import, 2 for the next...: cross-reference
//              identifiers are unique within one import only), Tag, XRef (without its "@"s),
//              Value (the level-0 line's value), Rin (the RIN or MRIN the record became,
//              else 0) and Lines: every line under the record in file order, in one value
//              (db::EncodeLines: level, tag, identifier and value of each, continuations
//              joined), so that a record is read and written as one row;
//   GedLine    the lines of records that a tree of an earlier version kept one row a line
//              (their Lines is Null): RecNo, LineNo (1, 2, ... in file order within the
//              record; primary with RecNo), Level, Tag, XRef, Value. Nothing writes it now;
//   MediaFile  the files a GEDZIP archive brought with its GEDCOM file: Path (as the archive
//              names it) and Data (the bytes, held as an SQLite blob). A few rows, no index.
// Values are Memo fields, so that no value is ever cut.
const std::vector<TableDef>& KeptTables();
void CreateKeptTables(Database& db);
// Creates those of the kept tables a tree of an earlier version lacks (empty until its next
// import). Called when a tree is opened for writing; not inside a transaction.
void AddMissingTables(Database& db);

// Adds the default Options record / the empty StatsTbl record to an existing table.
void AddDefaultOptions(Database& db);
void AddEmptyStats(Database& db);

// ---------------------------------------------------------------------------------------------
// The detail tables: what an import makes of each whole record beside the fixed tables above
// (facts, names, sources, citations, repositories, notes, media and their links, places,
// associations, the children of families). Their fields and what fills them are described in
// docs/architecture.md ("The whole record"); gedcom::RecordTables writes them.

// The definitions of the detail tables in creation order: Fact, PersonName, Source, Citation,
// Repository, Note, Media, MediaLink, Place, Association, FamilyChild.
const std::vector<TableDef>& DetailTables();

// The definition of one detail table (name without regard to case); DbError for another name.
const TableDef& DetailTable(std::string_view name);

// Creates each detail table `db` lacks, with its indexes: all of them for a new tree, and those
// a tree of an earlier version lacks when it is opened for writing (empty until its next
// import). Outside a transaction only. Errors throw DbError.
void CreateDetailTables(Database& db);

}  // namespace kw::db
