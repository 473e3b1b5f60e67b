// A person as the sentences read one.
#include "report/Person.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "db/TreeQueries.h"

namespace kw::report {

namespace {

// Person's text fields and their fields in IndiTbl, in the same order.
std::string Person::*const kText[] = {
    &Person::GivenNames, &Person::Surname,  &Person::Titl,     &Person::Sex,      &Person::BirtDate,
    &Person::BirtPlac,   &Person::BapmDate, &Person::BapmPlac, &Person::DeatDate, &Person::DeatAge,
    &Person::DeatPlac,   &Person::BuriDate, &Person::BuriPlac};
const char* const kField[] = {"GivenNames", "Surname",  "Titl",     "Sex",      "BirtDate",
                              "BirtPlac",   "BapmDate", "BapmPlac", "DeatDate", "DeatAge",
                              "DeatPlac",   "BuriDate", "BuriPlac"};
static_assert(std::size(kText) == std::size(kField));
static_assert(std::size(kField) == std::tuple_size_v<decltype(PersonFields::text)>);

}  // namespace

PersonFields::PersonFields(const db::Recordset& indi) : rin(indi.FieldOf("RIN")) {
  for (std::size_t i = 0; i < std::size(kField); ++i) text[i] = indi.FieldOf(kField[i]);
}

Person CurrentPerson(const db::Recordset& indi, const PersonFields& fields) {
  Person p;
  p.Rin = indi[fields.rin].AsLong();
  for (std::size_t i = 0; i < std::size(kText); ++i) p.*kText[i] = indi[fields.text[i]].AsText();
  return p;
}

Person CurrentPerson(const db::Recordset& indi) { return CurrentPerson(indi, PersonFields(indi)); }

namespace {

std::vector<std::string_view> ReaderFields() {
  std::vector<std::string_view> fields{"RIN"};
  fields.insert(fields.end(), std::begin(kField), std::end(kField));
  return fields;
}

}  // namespace

bool EachInNameOrder(db::Database& db, db::Recordset& indi, const db::SequenceNumbers& numbers,
                     const std::function<bool(const Person&, long long seqNo)>& visit) {
  std::vector<db::Recordset::Bookmark> order;
  indi.Index("Name");
  for (indi.MoveFirst(); !indi.Eof(); indi.MoveNext()) order.push_back(indi.GetBookmark());

  db::KeyedRows rows(db, "IndiTbl", "rowid", ReaderFields());
  // A block's people are held compactly: their texts end to end, each person where its texts
  // end. About 220 bytes a person, 28 MB a block; the larger a block, the fewer times its reads
  // pass over the table.
  constexpr std::size_t kBlock = 131072;
  constexpr std::size_t kTexts = std::size(kText);
  struct Held {
    bool found = false;
    long long rin = 0, seqNo = 0;
    std::uint32_t from = 0;
    std::array<std::uint32_t, kTexts> ends{};
  };
  std::vector<std::pair<db::Recordset::Bookmark, std::size_t>> marks;
  std::vector<Held> people;
  std::string texts;
  Person person;
  for (std::size_t start = 0; start < order.size(); start += kBlock) {
    const std::size_t n = std::min(kBlock, order.size() - start);
    marks.clear();
    for (std::size_t i = 0; i < n; ++i) marks.emplace_back(order[start + i], i);
    // Every other block backwards: a block starts where the one before ended, among the
    // records that are still in the store's cache.
    if ((start / kBlock) % 2 == 0) {
      std::sort(marks.begin(), marks.end());
    } else {
      std::sort(marks.begin(), marks.end(), std::greater<>());
    }
    people.assign(n, Held{});
    texts.clear();
    for (const auto& [mark, i] : marks) {
      if (!rows.Find(mark)) continue;  // gone since the index was read: nobody to visit
      Held& held = people[i];
      held.found = true;
      held.rin = rows.Field(0).AsLong();
      held.seqNo = numbers.Of(mark);
      held.from = static_cast<std::uint32_t>(texts.size());
      for (std::size_t t = 0; t < kTexts; ++t) {
        texts += rows.Text(t + 1);
        held.ends[t] = static_cast<std::uint32_t>(texts.size());
      }
    }
    rows.Release();
    for (const Held& held : people) {
      if (!held.found) continue;
      person.Rin = held.rin;
      std::uint32_t from = held.from;
      for (std::size_t t = 0; t < kTexts; ++t) {
        person.*kText[t] = std::string_view(texts).substr(from, held.ends[t] - from);
        from = held.ends[t];
      }
      if (!visit(person, held.seqNo)) return false;
    }
  }
  return true;
}

PersonReader::PersonReader(db::Database& db, const db::FamilyLinks* links)
    : links_(links), rows_(db, "IndiTbl", links != nullptr ? "rowid" : "RIN", ReaderFields()) {}

std::optional<Person> PersonReader::Load(long long rin) {
  if (links_ != nullptr) {
    std::optional<std::int64_t> row = links_->RowOf(rin);
    if (!row || !rows_.Find(*row)) return std::nullopt;
  } else if (!rows_.Find(rin)) {
    return std::nullopt;
  }
  return Read();
}

Person PersonReader::Read() const {
  Person p;
  p.Rin = rows_.Field(0).AsLong();
  for (std::size_t i = 0; i < std::size(kText); ++i) p.*kText[i] = rows_.Text(i + 1);
  return p;
}

std::vector<std::optional<Person>> PersonReader::LoadAll(
    std::span<const db::FamilyLinks::Number> rins) {
  std::vector<std::optional<Person>> people(rins.size());
  // The bookmarks in order, each with the places in `rins` it fills.
  std::vector<std::pair<std::int64_t, std::size_t>> rows;
  if (links_ != nullptr) {
    for (std::size_t i = 0; i < rins.size(); ++i) {
      if (std::optional<std::int64_t> row = links_->RowOf(rins[i])) rows.emplace_back(*row, i);
    }
    std::sort(rows.begin(), rows.end());
  }
  // A run of records not much longer than the people in it is read in one go; scattered ones
  // one by one.
  const bool together =
      rows.size() > 1 &&
      static_cast<std::size_t>(rows.back().first - rows.front().first) < 2 * rows.size() + 8;
  if (!together) {
    for (std::size_t i = 0; i < rins.size(); ++i) people[i] = Load(rins[i]);
    return people;
  }
  rows_.Range(rows.front().first, rows.back().first);
  std::size_t next = 0;
  while (next < rows.size() && rows_.Next()) {
    const std::int64_t row = rows_.Bookmark();
    if (rows[next].first != row) continue;
    const Person person = Read();
    for (; next < rows.size() && rows[next].first == row; ++next)
      people[rows[next].second] = person;
  }
  rows_.Release();
  return people;
}

std::optional<Person> LoadPerson(db::Recordset& indi, long long rin) {
  if (!db::SeekPerson(indi, rin)) return std::nullopt;
  return CurrentPerson(indi);
}

}  // namespace kw::report
