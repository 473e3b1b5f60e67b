// Recordset: placeholder until the table store lands.
#include "db/Recordset.h"

namespace kw::db {

namespace detail {
struct Range {};
class Statement {};
}  // namespace detail

namespace {
[[noreturn]] void NotYet() { throw DbError("the table store is not built yet"); }
}  // namespace

Recordset::~Recordset() = default;
const TableDef& Recordset::Table() const { NotYet(); }
const std::string& Recordset::Name() const { NotYet(); }
void Recordset::Index(std::string_view) { NotYet(); }
const std::string& Recordset::Index() const { NotYet(); }
void Recordset::Seek(std::string_view, std::initializer_list<Value>) { NotYet(); }
void Recordset::Seek(std::string_view, const std::vector<Value>&) { NotYet(); }
void Recordset::MoveFirst() { NotYet(); }
void Recordset::MoveLast() { NotYet(); }
void Recordset::MoveNext() { NotYet(); }
void Recordset::MovePrevious() { NotYet(); }
long Recordset::RecordCount() { NotYet(); }
void Recordset::AddNew() { NotYet(); }
void Recordset::Edit() { NotYet(); }
void Recordset::Update() { NotYet(); }
void Recordset::CancelUpdate() { NotYet(); }
void Recordset::Delete() { NotYet(); }
Recordset::Bookmark Recordset::LastModified() const { NotYet(); }
Recordset::Bookmark Recordset::GetBookmark() const { NotYet(); }
void Recordset::SetBookmark(Bookmark) { NotYet(); }
Value Recordset::Field(std::string_view) const { NotYet(); }
void Recordset::SetField(std::string_view, Value) { NotYet(); }

}  // namespace kw::db
