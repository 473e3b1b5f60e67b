// Schema: placeholder until the table store lands.
#include "db/Schema.h"

#include "db/Database.h"

namespace kw::db {

namespace {
[[noreturn]] void NotYet() { throw DbError("the table store is not built yet"); }
}  // namespace

const std::vector<TableDef>& TreeTables() { NotYet(); }
const TableDef& TreeTable(std::string_view) { NotYet(); }
void CreateIndiTbl(Database&) { NotYet(); }
void CreateChildTbl(Database&) { NotYet(); }
void CreateFamTbl(Database&) { NotYet(); }
void CreateNotesTbl(Database&) { NotYet(); }
void CreateRegiTbl(Database&) { NotYet(); }
void CreateOptionsTbl(Database&) { NotYet(); }
void CreateStatsTbl(Database&) { NotYet(); }
void CreateAhnenTbl(Database&) { NotYet(); }
void CreateXrefTbl(Database&) { NotYet(); }
void AddDefaultOptions(Database&) { NotYet(); }
void AddEmptyStats(Database&) { NotYet(); }

}  // namespace kw::db
