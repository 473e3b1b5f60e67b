// The links of a whole tree between people and families, read into memory in one pass over
// ChildTbl, FamTbl and IndiTbl's RIN index, for the reports that walk many generations: each
// question of db/TreeQueries.h answered without a query, in the same order and with the same
// answers. Only numbers are kept (about 50 bytes per person and family); the text of a family
// and the fields of a person are looked up by KeyedRows when a page needs them.
//
// The links are those of the moment they were read: a report reads them after it has made its
// own changes to the work tables and before it writes pages, and the people, families and
// children do not change while it runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/TableDef.h"
#include "db/TreeQueries.h"
#include "db/Value.h"

namespace kw::db {

class Database;
namespace detail {
class Statement;
}

class FamilyLinks {
 public:
  explicit FamilyLinks(Database& db);
  ~FamilyLinks();
  FamilyLinks(const FamilyLinks&) = delete;
  FamilyLinks& operator=(const FamilyLinks&) = delete;

  // One FamTbl record's numbers; a field not recorded reads 0, as a record set gives it.
  struct Family {
    std::int64_t row = 0;  // the record's bookmark
    long long mrin = 0;
    long long husb = 0;
    long long wife = 0;
  };

  // True when `rin` is in IndiTbl.
  bool HasPerson(long long rin) const;
  // The families in which `rin` is the husband or the wife, in MarrNo order (see
  // db::FamiliesOf), as positions for FamilyAt.
  std::span<const std::uint32_t> FamiliesOf(long long rin, bool asHusband) const;
  const Family& FamilyAt(std::uint32_t at) const { return families_[at]; }
  // The RINs of a family's children in ChildTbl order.
  std::span<const long long> ChildrenOf(long long mrin) const;
  // The person's first family as a child (see db::ParentFamilyOf).
  std::optional<long long> ParentFamilyOf(long long rin) const;
  // The family `mrin` in FamTbl (the first of that MRIN), as a position for FamilyAt.
  std::optional<std::uint32_t> FamilyOf(long long mrin) const;
  // The person's parents (see db::ParentsOf).
  std::optional<Parents> ParentsOf(long long rin) const;

 private:
  std::vector<long long> people_;  // IndiTbl's RINs, ascending
  std::vector<Family> families_;   // in bookmark order
  // Positions in families_ by husband, by wife and by MRIN: the keys beside, ascending, and
  // the positions in the same order.
  std::vector<long long> husbKeys_, wifeKeys_, mrinKeys_;
  std::vector<std::uint32_t> byHusb_, byWife_, byMrin_;
  // Children by MRIN, in ChildTbl order within a family.
  std::vector<long long> childFamilies_, children_;
  // The first family as a child by RIN.
  std::vector<long long> childRins_, parentFamilies_;
};

}  // namespace kw::db
