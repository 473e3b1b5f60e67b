// Database: placeholder until the table store lands.
#include "db/Database.h"

#include "db/Recordset.h"

namespace kw::db {

namespace detail {
struct TableState {};
}  // namespace detail

namespace {
[[noreturn]] void NotYet() { throw DbError("the table store is not built yet"); }
}  // namespace

std::unique_ptr<Database> Database::CreateDatabase(const std::filesystem::path&, std::string_view) { NotYet(); }
std::unique_ptr<Database> Database::OpenDatabase(const std::filesystem::path&) { NotYet(); }
Database::~Database() = default;
void Database::Close() {}
void Database::CreateTable(const TableDef&) { NotYet(); }
bool Database::HasTable(std::string_view) const { return false; }
const TableDef& Database::GetTable(std::string_view) const { NotYet(); }
std::vector<std::string> Database::TableNames() const { return {}; }
std::unique_ptr<Recordset> Database::OpenRecordset(std::string_view) { NotYet(); }
void Database::BeginTrans() { NotYet(); }
void Database::CommitTrans() { NotYet(); }
void Database::Rollback() { NotYet(); }
void Database::Execute(std::string_view) { NotYet(); }
Transaction::~Transaction() = default;
void Transaction::Commit() { NotYet(); }
void Transaction::Rollback() { NotYet(); }

}  // namespace kw::db
