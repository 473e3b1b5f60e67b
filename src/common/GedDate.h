// GEDCOM dates and ages read as values: what kind of date a DATE text is, the calendar, day,
// month and year of each date in it, the days it stands for (to order events and to take a
// date's earliest or latest year), and an English form for pages. Pure functions over the text;
// nothing here reads or writes anything, and the tree keeps the text as the file wrote it.
//
// The grammar is that of GEDCOM 5.5.1 and 5.5.5 with the forms GEDCOM 7.0 added:
//   date        [calendar] [[day] month] year ["/" yy] [epoch]
//   calendar    @#DGREGORIAN@ @#DJULIAN@ @#DHEBREW@ "@#DFRENCH R@", or (7.0) GREGORIAN JULIAN
//               HEBREW FRENCH_R; none means Gregorian. Any other escape (@#DROMAN@,
//               @#DUNKNOWN@, an extension calendar) makes the text invalid.
//   month       JAN..DEC (Gregorian, Julian); TSH CSH KSL TVT SHV ADR ADS NSN IYR SVN TMZ AAV
//               ELL (Hebrew; ADS only in a leap year); VEND BRUM FRIM NIVO PLUV VENT GERM FLOR
//               PRAI MESS THER FRUC COMP (French Republican)
//   year "/" yy a dual year, "1750/51" (also "1750/1751"): the second year must follow the
//               first; Gregorian and Julian only
//   epoch       B.C. (5.5.1), BCE (7.0), also BC and B.C.E.; Gregorian and Julian only
//   value       date | ABT date | CAL date | EST date | BEF date | AFT date
//               | BET date AND date | FROM date [TO date] | TO date
//               | INT date [(phrase)] | (phrase)
// Keywords, calendar names and months are read in any letter case; spaces and tabs separate
// the words, and any number of them is allowed. A day must exist in its month and year
// ("29 FEB 1900" is invalid, "@#DJULIAN@ 29 FEB 1900" is not); a year is 1 to 999999. A
// calendar written before a keyword ("@#DJULIAN@ BET 1700 AND 1710") applies to each date of
// the value that names none. A range or period whose first date begins after its second date
// ends is invalid. The 7.0 date phrase is a line of its own (PHRASE) and so never part of the
// value.
//
// Days are counted as Julian Day Numbers (day 0 is 1 January 4713 BC in the Julian calendar;
// 1 January 2000 is day 2,451,545), converted exactly from every calendar: Julian and Gregorian
// (proleptic, with a year 0 for 1 BC in the arithmetic), Hebrew (the molad and the postponement
// rules), French Republican (1 Vendémiaire of year 1 is 22 September 1792; years 3, 7, 11, 15
// ... are sextile, the years the calendar was in use kept exactly and the four-year pattern
// continued after them). A dual year counts as its later year: "12 JAN 1750/51" is 12 January
// 1751 and "1750/51" all of 1751.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kw::common {

enum class Calendar { Gregorian, Julian, Hebrew, French };

// "Gregorian", "Julian", "Hebrew", "French Republican".
std::string_view CalendarName(Calendar calendar);

// Bounds of a day range that has no start (BEF, TO) or no end (AFT, FROM without TO).
inline constexpr std::int64_t kNoFirstDay = std::numeric_limits<std::int64_t>::min();
inline constexpr std::int64_t kNoLastDay = std::numeric_limits<std::int64_t>::max();

// The days a date stands for, first and last included, as Julian Day Numbers; an open side is
// kNoFirstDay or kNoLastDay.
struct DayRange {
  std::int64_t first = kNoFirstDay;
  std::int64_t last = kNoLastDay;
  friend bool operator==(const DayRange&, const DayRange&) = default;
};

// One date of a value: "@#DJULIAN@ 24 APR 1827", "MAR 1850", "1750/51", "44 B.C.".
struct GedDatePart {
  Calendar calendar = Calendar::Gregorian;
  int day = 0;        // 0 when not written
  int month = 0;      // 0 when not written; 1-12, or 1-13 for Hebrew (TSH = 1 ... ELL = 13, ADS =
                      // 7) and French (VEND = 1 ... COMP = 13, the complementary days)
  int year = 0;       // as written, always positive; the earlier year of a dual year
  bool dual = false;  // "1750/51": the later year is year + 1
  bool bc = false;    // before Christ (Gregorian and Julian only)

  // The days from the first to the last the part allows: one day, a month or a whole year.
  DayRange Days() const;
  // "12 March 1850", "March 1850", "1750/51", "44 BC", "24 April 1827 (Julian)",
  // "15 Nisan 5783 (Hebrew)", "1 Vendémiaire 1 (French Republican)"; the year of a dual year
  // is written "1750/51" whatever form the text used.
  std::string Readable() const;
};

enum class DateKind {
  Simple,       // "12 MAR 1850"
  About,        // ABT
  Calculated,   // CAL
  Estimated,    // EST
  Before,       // BEF
  After,        // AFT
  Between,      // BET ... AND ...
  Period,       // FROM ... TO ..., FROM ..., TO ...
  Interpreted,  // INT ... (phrase)
  Phrase,       // "(phrase)" alone
  Invalid,      // anything else, empty text included
};

struct GedDate {
  DateKind kind = DateKind::Invalid;
  // The date of a simple, approximate, BEF, AFT or INT value; the start of BET and FROM.
  std::optional<GedDatePart> first;
  // The end of BET ... AND and of TO (also "TO y" alone, which has no first date).
  std::optional<GedDatePart> second;
  std::string phrase;  // of INT ... (phrase) and of "(phrase)", without the brackets, trimmed
  std::string text;    // the text as given

  bool IsValid() const { return kind != DateKind::Invalid; }
  bool IsApproximate() const;  // ABT, CAL or EST

  // The days the value allows; none for a phrase or an invalid text.
  //   date, INT date        the date's days
  //   ABT, CAL, EST date    the date's days, not widened: "ABT 1850" is all of 1850
  //   BEF date              up to the day before the date begins (no first day)
  //   AFT date              from the day after the date ends (no last day)
  //   BET x AND y, FROM x TO y   from the first day of x to the last day of y
  //   FROM x / TO y         from the first day of x (no last day) / up to the last of y
  std::optional<DayRange> Days() const;

  // The key that orders events by date: the first day, then the last. A range without a first
  // day (BEF, TO) takes its last day as its first, so "BEF 1850" sorts with the last day of
  // 1849 rather than before every other date; one without a last day has kNoLastDay second, so
  // "AFT 1850" sorts after the dates that begin on 1 January 1851. None when Days() is none.
  std::optional<std::pair<std::int64_t, std::int64_t>> SortKey() const;

  // The earliest and latest year the value allows, as years of the Gregorian calendar with
  // astronomical numbering (1 BC is 0, 44 BC is -43): "BET 1840 AND 1850" -> 1840 and 1850,
  // "BEF 1850" -> none and 1849, "AFT 1850" -> 1851 and none, "@#DJULIAN@ 25 DEC 1700" -> 1701
  // (5 January 1701 in the Gregorian calendar). None on an open side, for a phrase and for an
  // invalid text.
  std::optional<int> EarliestYear() const;
  std::optional<int> LatestYear() const;

  // The value in English: "12 March 1850", "about 1850", "calculated 1850", "estimated 1850",
  // "before 1850", "after 1850", "between 1750 and 1752", "from 1750 to 1752", "from 1750",
  // "to 1752", "interpreted 1850 (phrase)", the phrase alone for "(phrase)", and each date as
  // GedDatePart::Readable writes it. An invalid text comes back exactly as given.
  std::string Readable() const;
};

// The DATE value read by the grammar above. Never throws.
GedDate ParseGedDate(std::string_view text);

// Orders dates by SortKey: a date with a key comes before one without; two without a key are
// equivalent, so a stable sort keeps their order.
bool DateSortsBefore(const GedDate& a, const GedDate& b);

// An AGE value:
//   5.5.1  [< | >] duration | CHILD | INFANT | STILLBORN, duration as "1y 2m 3d" (any of the
//          three, in that order)
//   7.0    [< | >] duration with weeks: "> 10y 2m 3w 4d"
// Units and keywords in any letter case; the bound may stand against the number ("<1y").
enum class AgeKind {
  Duration,   // years, months, weeks and days, each present or not
  Child,      // CHILD: younger than 8 years
  Infant,     // INFANT: younger than 1 year
  Stillborn,  // STILLBORN: born dead
  Invalid,    // anything else, empty text included
};

enum class AgeBound { None, Less, More };

struct GedAge {
  AgeKind kind = AgeKind::Invalid;
  AgeBound bound = AgeBound::None;  // "<" or ">" in front of a duration
  std::optional<int> years, months, weeks, days;
  std::string text;  // the text as given

  bool IsValid() const { return kind != AgeKind::Invalid; }
  // "3 years", "1 year, 2 months, 3 days", "less than 1 year", "more than 10 years, 2 months,
  // 3 weeks, 4 days", "child", "infant", "stillborn"; an invalid text comes back as given.
  std::string Readable() const;
};

GedAge ParseGedAge(std::string_view text);

}  // namespace kw::common
