// What the store keeps about one open table, shared by the Database and every record set on the
// table, and the shape of one range query of a record set's cursor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/TableDef.h"

namespace kw::db::detail {

// Field names to field ordinals without regard to ASCII case: an open-addressing table, because
// every SetField and Field call looks a name up.
class FieldIndex {
 public:
  explicit FieldIndex(const std::vector<FieldDef>& fields);
  // The ordinal of the field, or -1.
  int Find(std::string_view name) const;

 private:
  static std::uint32_t Hash(std::string_view name);
  struct Slot {
    std::uint32_t hash = 0;
    int ordinal = -1;
  };
  const std::vector<FieldDef>* fields_;
  std::vector<Slot> slots_;  // a power of two, at most a quarter full
};

struct TableState {
  explicit TableState(TableDef definition);

  TableDef def;
  std::string quotedName;
  std::string columnList;  // "rowid", then every field quoted, in field order
  FieldIndex fieldIndex;
  // A bit for each field that is part of any index (the indexes are fixed with the table).
  std::uint64_t indexedFields = 0;

  // Goes up with every change of the table's rows, so cached rows can tell they are stale.
  std::uint64_t version = 1;
  // The number of records when known, -1 otherwise.
  long count = -1;
  // The rowid the next added record gets, 0 until the first add. It only goes up while the
  // database is open, so a deleted record's rowid never comes back as another record's while a
  // record set may still stand on it or hold its bookmark.
  std::int64_t nextRowid = 0;
  std::int64_t floorRowid = 1;  // nextRowid is at least this when looked up again
};

// The condition on the key column that follows the equal prefix of a range.
enum class Op : std::uint8_t { None, Gt, Ge, Lt, Le, IsNull, NotNull };

// One indexed range query over the position key (the index fields, then the rowid):
//   key columns [0, prefix) equal the keys (IS NULL where nullMask has the bit), then `op` on key
//   column `prefix` - or, with rowValue, (key columns [0, rowValueLen)) `op` (keys) - in index
//   order (forward) or reverse order.
struct Range {
  std::uint8_t prefix = 0;
  std::uint32_t nullMask = 0;
  Op op = Op::None;
  bool rowValue = false;
  std::uint8_t rowValueLen = 0;
  bool forward = true;

  // A number that tells ranges of one index apart, for the statement cache.
  std::uint64_t Shape() const {
    return (std::uint64_t{nullMask} << 24) | (std::uint64_t{prefix} << 16) |
           (std::uint64_t{rowValueLen} << 8) | (std::uint64_t{static_cast<std::uint8_t>(op)} << 2) |
           (rowValue ? 2u : 0u) | (forward ? 1u : 0u);
  }
};

}  // namespace kw::db::detail
