// Importing with the import operation in tests, and reading back what it wrote.
#include "ImportFixture.h"

#include "db/Database.h"
#include "db/Recordset.h"
#include "db/Schema.h"

namespace kw::gedcom {

void ImportDriver::ImportFile(const std::filesystem::path& path) { last = f.Import(path); }

void ImportDriver::Import(const std::string& text) {
  auto path = f.dir / ("in" + std::to_string(++files_) + ".ged");
  test::WriteFile(path, text);
  ImportFile(path);
}

db::Value TreeReader::Indi(long rin, const char* field) {
  db::Recordset& t = *Tree().IndiTbl;
  t.Index("RIN");
  t.Seek("=", {rin});
  return t.NoMatch() ? db::Value() : t[field];
}

db::Value TreeReader::Fam(long mrin, const char* field) {
  db::Recordset& t = *Tree().FamTbl;
  t.Index("MRIN");
  t.Seek("=", {mrin});
  return t.NoMatch() ? db::Value() : t[field];
}

std::string TreeReader::Note(long rin) {
  db::Recordset& t = *Tree().NotesTbl;
  t.Index("Notes");
  t.Seek("=", {rin});
  return t.NoMatch() ? "<none>" : t["Notes"].AsText();
}

std::vector<long> TreeReader::Children(long mrin) {
  std::vector<long> rins;
  db::Recordset& t = *Tree().ChildTbl;
  t.Index("ChildMRIN");
  t.Seek("=", {mrin});
  for (; !t.NoMatch() && !t.Eof() && t["MRIN"].AsLong() == mrin; t.MoveNext()) {
    rins.push_back(static_cast<long>(t["RIN"].AsLong()));
  }
  return rins;
}

long TreeReader::Count(const char* table) { return Tree().Db->OpenRecordset(table)->RecordCount(); }

TreeRows TreeReader::Rows(bool withPath) {
  TreeRows rows;
  db::Database& db = *Tree().Db;
  for (const db::TableDef& def : db::TreeTables()) {
    auto t = db.OpenRecordset(def.name);
    auto& list = rows[def.name];
    for (t->MoveFirst(); !t->Eof(); t->MoveNext()) {
      std::vector<db::Value> row;
      for (const db::FieldDef& field : def.fields) {
        bool path = def.name == "StatsTbl" && field.name == "DbName";
        row.push_back(path && !withPath ? db::Value() : t->Field(field.name));
      }
      list.push_back(std::move(row));
    }
  }
  return rows;
}

}  // namespace kw::gedcom
