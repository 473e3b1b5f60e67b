// What a tree file holds, as text to compare.
#include "support/TreeDump.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

#include "common/Text.h"
#include "db/Database.h"
#include "db/Recordset.h"

namespace kw::test {

namespace {

// Each value is written as a kind marker and its contents: "N" for null, "#" and the number, "T"
// or "F", and for text a quote, its byte length, a colon and the bytes. The length keeps text that
// holds spaces or newlines from running into the next value; for example the text "a b" is written
// "'3:a b".
void Append(std::string& out, const db::Value& value) {
  switch (value.GetKind()) {
    case db::Value::Kind::Null:
      out += "N";
      break;
    case db::Value::Kind::Number:
      out += "#" + std::to_string(value.AsLong());
      break;
    case db::Value::Kind::Boolean:
      out += value.AsBool() ? "T" : "F";
      break;
    case db::Value::Kind::Text: {
      std::string_view text = value.TextView();
      out += "'" + std::to_string(text.size()) + ":";
      out.append(text);
      break;
    }
  }
}

// Ignores letter case. Used for table names and for "Table.Field" names alike.
bool Named(const std::vector<std::string>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return common::EqualsNoCase(n, name); });
}

}  // namespace

std::string DumpTables(db::Database& db, const DumpScope& scope) {
  std::string out;
  for (const std::string& name : db.TableNames()) {
    // An empty table list takes every table; otherwise a table is dumped only when the list names
    // it.
    if (!scope.tables.empty() && !Named(scope.tables, name)) continue;
    const db::TableDef& def = db.GetTable(name);
    std::vector<std::string> fields;
    for (const db::FieldDef& field : def.fields) {
      // The key is built from the table's name as the store returns it, so "indiTbl.seqno" in
      // `leftOut` still matches.
      if (!Named(scope.leftOut, name + "." + field.name)) fields.push_back(field.name);
    }
    out += "[" + name + "]\n";
    auto rows = db.OpenRecordset(name);
    // Each row is one line, and every value is followed by one space, so the line ends with a
    // space before the newline.
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
      for (const std::string& field : fields) {
        Append(out, rows->Field(field));
        out += ' ';
      }
      out += '\n';
    }
  }
  return out;
}

std::string IntegrityCheck(db::Database& db) {
  sqlite3_stmt* stmt = nullptr;
  // A statement that cannot be prepared is reported as the result and not thrown. It then differs
  // from "ok", so DumpTreeFile still throws.
  if (sqlite3_prepare_v2(db.Handle(), "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK) {
    std::string error = sqlite3_errmsg(db.Handle());
    // sqlite3_finalize accepts a null statement, so this works however far the prepare got.
    sqlite3_finalize(stmt);
    return "the integrity check cannot run: " + error;
  }
  std::string result;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!result.empty()) result += '\n';
    result += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  // A step that stops with an error instead of SQLITE_DONE adds its message, so the result can no
  // longer equal "ok".
  if (rc != SQLITE_DONE)
    result += (result.empty() ? "" : "\n") + std::string(sqlite3_errmsg(db.Handle()));
  sqlite3_finalize(stmt);
  return result;
}

std::string DumpTreeFile(const std::filesystem::path& tree, const DumpScope& scope) {
  std::unique_ptr<db::Database> db;
  try {
    db = db::Database::OpenDatabase(tree);
  } catch (const std::exception& e) {
    throw std::runtime_error("the tree does not open: " + std::string(e.what()));
  }
  std::string check = IntegrityCheck(*db);
  // The dump is taken only after the check passes.
  if (check != "ok") throw std::runtime_error("the tree fails its integrity check: " + check);
  std::string dump = DumpTables(*db, scope);
  db->Close();
  return dump;
}

const DumpScope& ImportedRecords() {
  // Only the four named tables are dumped, and IndiTbl's SeqNo column is dropped from each of its
  // rows.
  static const DumpScope scope{{"IndiTbl", "FamTbl", "ChildTbl", "NotesTbl"}, {"IndiTbl.SeqNo"}};
  return scope;
}

}  // namespace kw::test
