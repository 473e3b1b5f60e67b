// The links of a whole tree between people and families.
#include "db/FamilyLinks.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "db/Database.h"
#include "db/Statement.h"

namespace kw::db {

namespace {

using detail::Statement;
using Number = FamilyLinks::Number;

// A value to be found by key, in the order of an index over the key: `order` (a marriage
// number, Null before every number) and then the order of adding (`seq`).
struct Entry {
  Number key;
  std::int32_t order;
  std::uint32_t seq;
  std::uint32_t value;
};

// A column as a Long; throws DbError for a number out of a Long's range.
Number LongAt(const Statement& query, int column) {
  const std::int64_t value = query.ColumnInt(column);
  if (value < std::numeric_limits<Number>::min() || value > std::numeric_limits<Number>::max()) {
    throw DbError("the tree is damaged: " + std::to_string(value) + " is no Long (" + query.Sql() +
                  ")");
  }
  return static_cast<Number>(value);
}

// Sorts `entries` into index order and splits them into the keys and the values beside them.
template <typename T>
void Split(std::vector<Entry>& entries, std::vector<Number>& keys, std::vector<T>& values) {
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
  keys.reserve(entries.size());
  values.reserve(entries.size());
  for (const Entry& entry : entries) {
    keys.push_back(entry.key);
    values.push_back(static_cast<T>(entry.value));
  }
  std::vector<Entry>().swap(entries);
}

// The values whose key is `key` in keys / values sorted by key.
template <typename T>
std::span<const T> Matching(const std::vector<Number>& keys, const std::vector<T>& values,
                            long long key) {
  if (key < std::numeric_limits<Number>::min() || key > std::numeric_limits<Number>::max()) {
    return {};
  }
  auto [from, to] = std::equal_range(keys.begin(), keys.end(), static_cast<Number>(key));
  return {values.data() + (from - keys.begin()), static_cast<std::size_t>(to - from)};
}

// Null before every marriage number (an Integer: 16-bit).
constexpr std::int32_t kNullOrder = std::numeric_limits<std::int32_t>::min();

// The highest bookmark of a table: room for its records, found without counting them.
std::size_t RoomFor(Database& db, const char* table) {
  Statement query(db.Handle(), std::string("SELECT ifnull(max(rowid), 0) FROM ") + table);
  query.Step();
  return static_cast<std::size_t>(std::max<std::int64_t>(query.ColumnInt(0), 0));
}

}  // namespace

// ChildTbl in the order its records were added, then by family and by child in the order of
// the "ChildMRIN" and "ChildRIN" indexes (the order of adding among equal keys).
ChildLinks::ChildLinks(Database& db, bool withParentFamilies)
    : withParentFamilies_(withParentFamilies) {
  std::vector<Entry> children, parents;
  const std::size_t room = RoomFor(db, "ChildTbl");
  children.reserve(room);
  if (withParentFamilies) parents.reserve(room);
  {
    Statement query(
        db.Handle(),
        "SELECT MRIN, RIN, MRIN IS NOT NULL, RIN IS NOT NULL FROM ChildTbl ORDER BY rowid");
    std::uint32_t seq = 0;
    while (query.Step()) {
      const Number mrin = LongAt(query, 0), rin = LongAt(query, 1);
      if (query.ColumnInt(2) != 0) {
        children.push_back({mrin, 0, seq, static_cast<std::uint32_t>(rin)});
      }
      if (withParentFamilies && query.ColumnInt(3) != 0) {
        parents.push_back({rin, 0, seq, static_cast<std::uint32_t>(mrin)});
      }
      ++seq;
    }
  }
  Split(children, families_, children_);
  std::vector<Number> rins, parentFamilies;
  Split(parents, rins, parentFamilies);
  for (std::size_t i = 0; i < rins.size(); ++i) {
    if (i > 0 && rins[i] == rins[i - 1]) continue;  // the first family as a child counts
    childRins_.push_back(rins[i]);
    parentFamilies_.push_back(parentFamilies[i]);
  }
}

std::span<const Number> ChildLinks::ChildrenOf(long long mrin) const {
  return Matching(families_, children_, mrin);
}

std::optional<long long> ChildLinks::ParentFamilyOf(long long rin) const {
  if (!withParentFamilies_) throw std::logic_error("the links were read without the parents");
  std::span<const Number> found = Matching(childRins_, parentFamilies_, rin);
  if (found.empty()) return std::nullopt;
  return found.front();
}

FamilyLinks::FamilyLinks(Database& db, bool withParents)
    : withParents_(withParents), children_(db, withParents) {
  const std::size_t personRoom = RoomFor(db, "IndiTbl"), familyRoom = RoomFor(db, "FamTbl");
  people_.reserve(personRoom);
  personRows_.reserve(personRoom);
  {
    Statement query(db.Handle(),
                    "SELECT RIN, rowid FROM IndiTbl WHERE RIN IS NOT NULL ORDER BY RIN, rowid");
    while (query.Step()) {
      const Number rin = LongAt(query, 0);
      // A RIN twice (a damaged tree) is found as a seek finds it: the first one.
      if (!people_.empty() && people_.back() == rin) continue;
      people_.push_back(rin);
      personRows_.push_back(query.ColumnInt(1));
    }
  }

  std::vector<Entry> husbands, wives, mrins;
  families_.reserve(familyRoom);
  husbands.reserve(familyRoom);
  wives.reserve(familyRoom);
  if (withParents) mrins.reserve(familyRoom);
  {
    Statement query(db.Handle(),
                    "SELECT rowid, MRIN, Husb, Wife, ifnull(MarrNo, ?), MRIN IS NOT NULL, "
                    "Husb IS NOT NULL, Wife IS NOT NULL FROM FamTbl ORDER BY rowid");
    query.BindInt(1, kNullOrder);
    while (query.Step()) {
      const auto at = static_cast<std::uint32_t>(families_.size());
      families_.push_back(
          {query.ColumnInt(0), LongAt(query, 1), LongAt(query, 2), LongAt(query, 3)});
      const Family& family = families_.back();
      const std::int32_t marrNo = LongAt(query, 4);
      if (withParents && query.ColumnInt(5) != 0) mrins.push_back({family.mrin, 0, at, at});
      if (query.ColumnInt(6) != 0) husbands.push_back({family.husb, marrNo, at, at});
      if (query.ColumnInt(7) != 0) wives.push_back({family.wife, marrNo, at, at});
    }
  }
  Split(husbands, husbKeys_, byHusb_);
  Split(wives, wifeKeys_, byWife_);
  Split(mrins, mrinKeys_, byMrin_);
}

FamilyLinks::~FamilyLinks() = default;

bool FamilyLinks::HasPerson(long long rin) const { return RowOf(rin).has_value(); }

std::optional<std::size_t> FamilyLinks::PositionOf(long long rin) const {
  std::span<const std::int64_t> found = Matching(people_, personRows_, rin);
  if (found.empty()) return std::nullopt;
  return static_cast<std::size_t>(found.data() - personRows_.data());
}

std::optional<std::int64_t> FamilyLinks::RowOf(long long rin) const {
  std::span<const std::int64_t> found = Matching(people_, personRows_, rin);
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::span<const std::uint32_t> FamilyLinks::FamiliesOf(long long rin, bool asHusband) const {
  return asHusband ? Matching(husbKeys_, byHusb_, rin) : Matching(wifeKeys_, byWife_, rin);
}

std::span<const Number> FamilyLinks::ChildrenOf(long long mrin) const {
  return children_.ChildrenOf(mrin);
}

std::optional<long long> FamilyLinks::ParentFamilyOf(long long rin) const {
  return children_.ParentFamilyOf(rin);
}

std::optional<std::uint32_t> FamilyLinks::FamilyOf(long long mrin) const {
  if (!withParents_) throw std::logic_error("the links were read without the parents");
  std::span<const std::uint32_t> found = Matching(mrinKeys_, byMrin_, mrin);
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::optional<Parents> FamilyLinks::ParentsOf(long long rin) const {
  std::optional<long long> mrin = ParentFamilyOf(rin);
  if (!mrin) return std::nullopt;
  std::optional<std::uint32_t> family = FamilyOf(*mrin);
  if (!family) return std::nullopt;
  return Parents{*mrin, families_[*family].husb, families_[*family].wife};
}

}  // namespace kw::db
