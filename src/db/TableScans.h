// Whole tables read once each, in the order they are stored, with one statement each: for the
// questions a report asks of every person at once (who is living, which texts of the living the
// pages must not hold), where a lookup per person would cost hours at a million people. Each
// calls `row` once per record; the texts of a row last until the next call.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kw::db {

class Database;

// IndiTbl's records with a RIN: the dates of birth, christening, adoption, death and burial as
// stored, and whether any of DeatDate, DeatPlac, DeatAge, BuriDate and BuriPlac holds more than
// spaces.
struct LifeRow {
  long long Rin = 0;
  std::string_view BirtDate, BapmDate, AdopDate, DeatDate, BuriDate;
  bool Died = false;
};
void ScanLives(Database& db, const std::function<void(const LifeRow&)>& row);

// The whole record's facts (the Fact table) that speak of a life: every fact with a date, and
// every death, burial and cremation with a date or without. Rin is a person's RIN, or a
// family's MRIN when OnFamily. Nothing when the tree has no Fact table (a tree made before the
// whole record was kept).
struct FactDateRow {
  long long Rin = 0;
  bool OnFamily = false;
  std::string_view Tag, Date;
};
void ScanFactDates(Database& db, const std::function<void(const FactDateRow&)>& row);

// FamTbl's records with an MRIN: the spouses' RINs (nothing for a Null field).
struct SpousesRow {
  long long Mrin = 0;
  std::optional<long long> Husb, Wife;
};
void ScanSpouses(Database& db, const std::function<void(const SpousesRow&)>& row);

// ChildTbl's records with both an MRIN and a RIN.
struct ChildRow {
  long long Mrin = 0;
  long long Rin = 0;
};
void ScanChildren(Database& db, const std::function<void(const ChildRow&)>& row);

// Every IndiTbl record: the RIN (0 for Null), the names, the occupation and the dates and places
// of birth, christening, death and burial, as stored ("" for Null).
struct NamesAndDatesRow {
  long long Rin = 0;
  std::string_view GivenNames, Surname, Occu;
  std::array<std::string_view, 4> Dates;   // BirtDate, BapmDate, DeatDate, BuriDate
  std::array<std::string_view, 4> Places;  // BirtPlac, BapmPlac, DeatPlac, BuriPlac
};
void ScanNamesAndDates(Database& db, const std::function<void(const NamesAndDatesRow&)>& row);

// FamTbl's records whose MarrDate or MarrPlac holds more than spaces: the spouses' RINs (nothing
// for a Null field), the date and the place as stored.
struct MarriageRow {
  std::optional<long long> Husb, Wife;
  std::string_view MarrDate, MarrPlac;
};
void ScanMarriageDates(Database& db, const std::function<void(const MarriageRow&)>& row);

// The title the imported file's header gives the tree: the value of its first TITL line, else
// of its FILE line (as stored); "" when the tree keeps no header or the header has neither.
std::string HeaderTitle(Database& db);

// NotesTbl's records with a RIN and a note that holds more than spaces.
struct NotesTblRow {
  long long Rin = 0;
  std::string_view Notes;
};
void ScanNotes(Database& db, const std::function<void(const NotesTblRow&)>& row);

}  // namespace kw::db
