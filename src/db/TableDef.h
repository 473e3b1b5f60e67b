// Table definitions of the tree database: fields with their type and size, indexes with their
// key fields and primary and unique flags. Database::CreateTable takes them and
// Database::GetTable gives them back as read from the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kw::db {

// Long: 32-bit signed; Integer: 16-bit signed; Boolean: yes/no; Text: text of at most `size`
// characters (no limit when size is 0); Memo: long text.
enum class FieldType { Long, Integer, Boolean, Text, Memo };

struct FieldDef {
  std::string name;
  FieldType type = FieldType::Text;
  int size = 0;  // Text only: the most characters a value may have; 0 = no limit
  // Text and Memo only. Every field of the tree accepts "", and the store supports no other
  // setting: CreateTable refuses false.
  bool allowZeroLength = true;

  friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

struct IndexDef {
  std::string name;
  std::vector<std::string> fields;  // key fields, most significant first
  bool primary = false;             // a primary index is unique too
  bool unique = false;

  friend bool operator==(const IndexDef&, const IndexDef&) = default;
};

struct TableDef {
  std::string name;
  std::vector<FieldDef> fields;
  std::vector<IndexDef> indexes;

  // The field / index of that name without regard to ASCII case; null when there is none.
  const FieldDef* FindField(std::string_view fieldName) const;
  const IndexDef* FindIndex(std::string_view indexName) const;

  friend bool operator==(const TableDef&, const TableDef&) = default;
};

// The name of a field type as declared in the file: "Long", "Integer", "Boolean", "Text(91)",
// "Text", "MemoText" (a Memo; the word "Text" in it gives SQLite's text affinity, so a note
// that looks like a number is kept as written).
std::string DeclaredType(const FieldDef& field);

}  // namespace kw::db
