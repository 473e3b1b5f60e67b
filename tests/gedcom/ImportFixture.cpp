// Importing through the program's own windows in tests.
#include "ImportFixture.h"

#include "db/Database.h"
#include "db/Recordset.h"
#include "db/Schema.h"

namespace kw::gedcom {

// The dialog is set to return `path`, Start is pressed in the import window, and the statistics
// window is unloaded. The import command then runs, and the import counts as a success only if the
// program did not end and no message was added.
void ImportDriver::ImportFile(const std::filesystem::path& path) {
  f.host.ChooseFile(path.string());
  f.host.OnModal("ImportStatus",
                 [](ui::Form& w) { static_cast<ImportStatus&>(w).OkButton.Press(); });
  f.host.OnModal("DbStats", [](ui::Form& w) { w.Unload(); });
  std::size_t before = f.host.messages.size();
  try {
    Window().ImportCommand();
  } catch (const ui::ProgramEnded&) {
    ADD_FAILURE() << "the import ended the program";
  }
  EXPECT_EQ(f.host.messages.size(), before)
      << "unexpected message: " << f.host.messages.back().text;
}

// `files_` is incremented first, so the files are named in1.ged, in2.ged and so on, one new file
// per import.
void ImportDriver::Import(const std::string& text) {
  auto path = f.dir / ("in" + std::to_string(++files_) + ".ged");
  test::WriteFile(path, text);
  ImportFile(path);
}

// No statistics handler is set because a failed import shows none. Exactly one new message is
// expected, and its text is returned; an empty string is returned when the count is different.
std::string ImportDriver::ImportFailing(const std::filesystem::path& path) {
  f.host.ChooseFile(path.string());
  f.host.OnModal("ImportStatus",
                 [](ui::Form& w) { static_cast<ImportStatus&>(w).OkButton.Press(); });
  std::size_t before = f.host.messages.size();
  // The message, then back to the main window: the program goes on with the tree open.
  EXPECT_NO_THROW(Window().ImportCommand());
  EXPECT_FALSE(f.host.programEnded);
  EXPECT_TRUE(Window().Failed);
  EXPECT_FALSE(Window().IsLoaded());
  EXPECT_TRUE(f.app.Tree() != nullptr);
  if (f.host.messages.size() != before + 1) {
    ADD_FAILURE() << "expected one message, got " << f.host.messages.size() - before;
    return "";
  }
  return f.host.messages.back().text;
}

// The RIN index is selected before the seek, and a Null Value stands for no matching record.
db::Value ImportDriver::Indi(long rin, const char* field) {
  db::Recordset& t = *f.app.Tables().IndiTbl;
  t.Index("RIN");
  t.Seek("=", {rin});
  return t.NoMatch() ? db::Value() : t[field];
}

db::Value ImportDriver::Fam(long mrin, const char* field) {
  db::Recordset& t = *f.app.Tables().FamTbl;
  t.Index("MRIN");
  t.Seek("=", {mrin});
  return t.NoMatch() ? db::Value() : t[field];
}

std::string ImportDriver::Note(long rin) {
  db::Recordset& t = *f.app.Tables().NotesTbl;
  t.Index("Notes");
  t.Seek("=", {rin});
  return t.NoMatch() ? "<none>" : t["Notes"].AsText();
}

// The seek finds the first row with this MRIN on the ChildMRIN index. The loop then moves forward
// and stops at no match, at the end of the table, or at the first row of another family, so the
// RINs come in index order.
std::vector<long> ImportDriver::Children(long mrin) {
  std::vector<long> rins;
  db::Recordset& t = *f.app.Tables().ChildTbl;
  t.Index("ChildMRIN");
  t.Seek("=", {mrin});
  for (; !t.NoMatch() && !t.Eof() && t["MRIN"].AsLong() == mrin; t.MoveNext()) {
    rins.push_back(static_cast<long>(t["RIN"].AsLong()));
  }
  return rins;
}

// A new recordset is opened on the named table each time.
long ImportDriver::Count(const char* table) {
  return f.app.Tables().Db->OpenRecordset(table)->RecordCount();
}

// Tables come in TreeTables order and fields in each definition's order. Setting StatsTbl's DbName
// to Null when `withPath` is false lets trees stored at different paths compare equal.
TreeRows ImportDriver::Rows(bool withPath) {
  TreeRows rows;
  db::Database& db = *f.app.Tables().Db;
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
