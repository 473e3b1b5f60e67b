// Table definitions: look-ups by name and the declared type of a field.
#include "db/TableDef.h"

#include "common/Text.h"

namespace kw::db {

// A linear scan ignoring ASCII case; the first match in declaration order wins.
const FieldDef* TableDef::FindField(std::string_view fieldName) const {
  for (const FieldDef& field : fields) {
    if (common::EqualsNoCase(field.name, fieldName)) return &field;
  }
  return nullptr;
}

const IndexDef* TableDef::FindIndex(std::string_view indexName) const {
  for (const IndexDef& index : indexes) {
    if (common::EqualsNoCase(index.name, indexName)) return &index;
  }
  return nullptr;
}

std::string DeclaredType(const FieldDef& field) {
  switch (field.type) {
    case FieldType::Long:
      return "Long";
    case FieldType::Integer:
      return "Integer";
    case FieldType::Boolean:
      return "Boolean";
    case FieldType::Text:
      // A sized text declares its limit, so size 91 gives "Text(91)"; size 0 gives plain "Text".
      return field.size > 0 ? "Text(" + std::to_string(field.size) + ")" : "Text";
    case FieldType::Memo:
      return "MemoText";
  }
  // Reached only for a value outside the enumerators, which is declared as plain text.
  return "Text";
}

}  // namespace kw::db
