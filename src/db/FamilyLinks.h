// The links of a whole tree between people and families, read into memory in one pass over
// ChildTbl, FamTbl and IndiTbl's RIN index, for the reports that walk many generations: each
// question of db/TreeQueries.h answered without a query, in the same order and with the same
// answers. Only numbers are kept (about 30 bytes per person and family); the text of a family
// and the fields of a person are looked up (db/TableRows.h) when a page needs them.
//
// The links are those of the moment they were read: a report reads them after it has made its
// own changes to the work tables and before it writes pages, and the people, families and
// children do not change while it runs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "db/TreeQueries.h"

namespace kw::db {

class Database;

// ChildTbl alone, read in one pass: the children of every family and, when asked, each
// person's first family as a child, answering as db::ChildrenOf and db::ParentFamilyOf do.
// About 8 bytes per child link, twice that with the families as a child.
class ChildLinks {
 public:
  using Number = std::int32_t;

  // Throws DbError for a number that is no Long (a damaged tree).
  explicit ChildLinks(Database& db, bool withParentFamilies = false);
  // The RINs of a family's children in ChildTbl order.
  std::span<const Number> ChildrenOf(long long mrin) const;
  // The person's first family as a child (std::logic_error when read without them).
  std::optional<long long> ParentFamilyOf(long long rin) const;

 private:
  bool withParentFamilies_;
  // By MRIN, in ChildTbl order within a family: a family for every child, and the child.
  std::vector<Number> families_, children_;
  // The first family as a child by RIN.
  std::vector<Number> childRins_, parentFamilies_;
};

class FamilyLinks {
 public:
  // RINs and MRINs are Long fields: 32-bit numbers.
  using Number = std::int32_t;

  // With `withParents`, also each person's first family as a child and the families by MRIN
  // (ParentFamilyOf, FamilyOf, ParentsOf: asking them of links read without throws
  // std::logic_error). Throws DbError for a number that is no Long (a damaged tree).
  explicit FamilyLinks(Database& db, bool withParents = true);
  ~FamilyLinks();
  FamilyLinks(const FamilyLinks&) = delete;
  FamilyLinks& operator=(const FamilyLinks&) = delete;

  // One FamTbl record's numbers; a field not recorded reads 0, as a record set gives it.
  struct Family {
    std::int64_t row = 0;  // the record's bookmark
    Number mrin = 0;
    Number husb = 0;
    Number wife = 0;
  };

  // True when `rin` is in IndiTbl.
  bool HasPerson(long long rin) const;
  // The number of people, and a person's position among them (0 .. People() - 1) for tables
  // kept by person; nothing when not in the tree.
  std::size_t People() const { return people_.size(); }
  std::optional<std::size_t> PositionOf(long long rin) const;
  // The bookmark of the person `rin` in IndiTbl; nothing when not in the tree.
  std::optional<std::int64_t> RowOf(long long rin) const;
  // The families in which `rin` is the husband or the wife, in MarrNo order (see
  // db::FamiliesOf), as positions for FamilyAt.
  std::span<const std::uint32_t> FamiliesOf(long long rin, bool asHusband) const;
  const Family& FamilyAt(std::uint32_t at) const { return families_[at]; }
  // The RINs of a family's children in ChildTbl order.
  std::span<const Number> ChildrenOf(long long mrin) const;
  // The person's first family as a child (see db::ParentFamilyOf).
  std::optional<long long> ParentFamilyOf(long long rin) const;
  // The family `mrin` in FamTbl (the first of that MRIN), as a position for FamilyAt.
  std::optional<std::uint32_t> FamilyOf(long long mrin) const;
  // The person's parents (see db::ParentsOf).
  std::optional<Parents> ParentsOf(long long rin) const;

 private:
  bool withParents_;
  std::vector<Number> people_;            // IndiTbl's RINs, ascending
  std::vector<std::int64_t> personRows_;  // their bookmarks
  std::vector<Family> families_;          // in bookmark order
  // Positions in families_ by husband, by wife and by MRIN: the keys, ascending, and the
  // positions beside them.
  std::vector<Number> husbKeys_, wifeKeys_, mrinKeys_;
  std::vector<std::uint32_t> byHusb_, byWife_, byMrin_;
  ChildLinks children_;
};

}  // namespace kw::db
