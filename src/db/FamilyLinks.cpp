// The links of a whole tree between people and families, and lookups by key.
#include "db/FamilyLinks.h"

#include <algorithm>
#include <numeric>

#include "db/Database.h"
#include "db/Statement.h"

namespace kw::db {

namespace {

using detail::Statement;

// The positions whose key is `key` in keys / positions sorted by key.
template <typename T>
std::span<const T> Matching(const std::vector<long long>& keys, const std::vector<T>& values,
                            long long key) {
  auto [from, to] = std::equal_range(keys.begin(), keys.end(), key);
  return {values.data() + (from - keys.begin()), static_cast<std::size_t>(to - from)};
}

}  // namespace

FamilyLinks::FamilyLinks(Database& db) {
  {
    Statement query(db.Handle(), "SELECT RIN FROM IndiTbl WHERE RIN IS NOT NULL ORDER BY RIN");
    while (query.Step()) people_.push_back(query.ColumnInt(0));
  }

  // A family's husband and wife are looked up in the order of the "HRIN" and "WRIN" indexes:
  // the marriage number, Null before every number, then the order the records were added in.
  struct Keys {
    bool husb = false, wife = false, mrin = false, marrNo = false;
    long long number = 0;
  };
  std::vector<Keys> keys;
  {
    Statement query(db.Handle(),
                    "SELECT rowid, MRIN, Husb, Wife, MarrNo, MRIN IS NOT NULL, Husb IS NOT NULL, "
                    "Wife IS NOT NULL, MarrNo IS NOT NULL FROM FamTbl ORDER BY rowid");
    while (query.Step()) {
      families_.push_back({query.ColumnInt(0), query.ColumnInt(1), query.ColumnInt(2),
                           query.ColumnInt(3)});
      keys.push_back({query.ColumnInt(6) != 0, query.ColumnInt(7) != 0, query.ColumnInt(5) != 0,
                      query.ColumnInt(8) != 0, query.ColumnInt(4)});
    }
  }
  auto order = [&](auto has, auto key, bool byMarrNo, std::vector<long long>& sortedKeys,
                   std::vector<std::uint32_t>& positions) {
    for (std::uint32_t i = 0; i < families_.size(); ++i) {
      if (has(keys[i])) positions.push_back(i);
    }
    std::stable_sort(positions.begin(), positions.end(), [&](std::uint32_t a, std::uint32_t b) {
      if (key(families_[a]) != key(families_[b])) return key(families_[a]) < key(families_[b]);
      if (!byMarrNo) return false;
      if (keys[a].marrNo != keys[b].marrNo) return !keys[a].marrNo;  // Null first
      return keys[a].marrNo && keys[a].number < keys[b].number;
    });
    sortedKeys.reserve(positions.size());
    for (std::uint32_t at : positions) sortedKeys.push_back(key(families_[at]));
  };
  order([](const Keys& k) { return k.husb; }, [](const Family& f) { return f.husb; }, true,
        husbKeys_, byHusb_);
  order([](const Keys& k) { return k.wife; }, [](const Family& f) { return f.wife; }, true,
        wifeKeys_, byWife_);
  order([](const Keys& k) { return k.mrin; }, [](const Family& f) { return f.mrin; }, false,
        mrinKeys_, byMrin_);

  // ChildTbl in the order its records were added, then by family and by child in the order of
  // the "ChildMRIN" and "ChildRIN" indexes (the order of adding among equal keys).
  std::vector<long long> mrins, rins;
  std::vector<bool> hasMrin, hasRin;
  {
    Statement query(db.Handle(),
                    "SELECT MRIN, RIN, MRIN IS NOT NULL, RIN IS NOT NULL FROM ChildTbl ORDER BY rowid");
    while (query.Step()) {
      mrins.push_back(query.ColumnInt(0));
      rins.push_back(query.ColumnInt(1));
      hasMrin.push_back(query.ColumnInt(2) != 0);
      hasRin.push_back(query.ColumnInt(3) != 0);
    }
  }
  auto sorted = [&](const std::vector<long long>& key, const std::vector<bool>& has) {
    std::vector<std::uint32_t> positions;
    for (std::uint32_t i = 0; i < key.size(); ++i) {
      if (has[i]) positions.push_back(i);
    }
    std::stable_sort(positions.begin(), positions.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return key[a] < key[b]; });
    return positions;
  };
  for (std::uint32_t at : sorted(mrins, hasMrin)) {
    childFamilies_.push_back(mrins[at]);
    children_.push_back(rins[at]);
  }
  for (std::uint32_t at : sorted(rins, hasRin)) {
    if (!childRins_.empty() && childRins_.back() == rins[at]) continue;  // the first one counts
    childRins_.push_back(rins[at]);
    parentFamilies_.push_back(mrins[at]);
  }
}

FamilyLinks::~FamilyLinks() = default;

bool FamilyLinks::HasPerson(long long rin) const {
  return std::binary_search(people_.begin(), people_.end(), rin);
}

std::span<const std::uint32_t> FamilyLinks::FamiliesOf(long long rin, bool asHusband) const {
  return asHusband ? Matching(husbKeys_, byHusb_, rin) : Matching(wifeKeys_, byWife_, rin);
}

std::span<const long long> FamilyLinks::ChildrenOf(long long mrin) const {
  return Matching(childFamilies_, children_, mrin);
}

std::optional<long long> FamilyLinks::ParentFamilyOf(long long rin) const {
  std::span<const long long> found = Matching(childRins_, parentFamilies_, rin);
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::optional<std::uint32_t> FamilyLinks::FamilyOf(long long mrin) const {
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
