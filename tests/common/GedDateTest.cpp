// GEDCOM dates and ages: the kinds, the English forms, the days of each calendar and the order.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/GedDate.h"

namespace kw::common {
namespace {

// The one day a plain Gregorian date text stands for (checked against known day numbers below).
std::int64_t DayOf(std::string_view gregorianDay) {
  // Goes through ParseGedDate itself, so the rows below and this helper share one reading of
  // Gregorian text; the fixed day numbers in the next test anchor that reading to real days.
  std::optional<DayRange> days = ParseGedDate(gregorianDay).Days();
  // The text must name one whole day. A month such as "MAR 1850" runs from 1 March to 31 March, so
  // it fails here, and the test carries on because this is EXPECT, not ASSERT.
  EXPECT_TRUE(days && days->first == days->last) << gregorianDay;
  // With no days the helper answers 0, which the next test shows is 24 November 4714 BCE, so a
  // failed parse also turns up as a wrong day in the caller's check.
  return days ? days->first : 0;
}

// The expected values are Julian Day Numbers. Day 0 is 24 November 4714 BCE in the proleptic
// Gregorian calendar and 1 January 4713 BC in the Julian one, and 2451545 is 1 January 2000.
TEST(GedDateTest, GregorianAndJulianDayNumbers) {
  EXPECT_EQ(DayOf("1 JAN 2000"), 2451545);
  EXPECT_EQ(DayOf("15 OCT 1582"), 2299161);
  EXPECT_EQ(DayOf("24 NOV 4714 BCE"), 0);
  // Both calendars reach day 0 at their own form of the epoch. This checks the Julian conversion
  // against the Gregorian one at the far end of the range, and shows that BCE and B.C. read alike.
  EXPECT_EQ(DayOf("@#DJULIAN@ 1 JAN 4713 B.C."), 0);
  EXPECT_EQ(DayOf("JULIAN 15 MAR 44 BCE"), 1705426);
  // The last day before the reform is the day before its first.
  EXPECT_EQ(DayOf("@#DJULIAN@ 4 OCT 1582") + 1, DayOf("15 OCT 1582"));
  // There is no year 0: 1 BC is followed by AD 1.
  EXPECT_EQ(ParseGedDate("1 B.C.").Days()->last + 1, DayOf("1 JAN 1"));
}

// One row per value: its kind, its English form and its days, given as plain Gregorian days
// ("" for an open side); a value without days has both empty.
struct Row {
  // The text goes to ParseGedDate unchanged, so leading, trailing and doubled spaces are part of
  // what a row tests.
  std::string_view text;
  DateKind kind;
  // Readable() writes months out in English and names any non-Gregorian calendar in brackets. It
  // shortens a dual year to two digits and drops a day's leading zero. An invalid row reads back
  // exactly as written.
  std::string_view readable;
  // Each side is a Gregorian day text for DayOf, or empty for an open side. The check maps an
  // empty side to kNoFirstDay or kNoLastDay, and Invalid and Phrase rows leave both sides empty
  // and unused.
  std::string_view first, last;
};

// A worked example: "12 JAN 1750/51" keeps 1750/51 in its readable form, but its day is 12 January
// 1751, the later year. "BEF 1 MAR 1850" ends on 28 February, the day before the date, because
// 1850 is not a leap year.
const Row kRows[] = {
    // Simple dates, any of day and month missing; keywords and months in any case; spaces.
    {"12 MAR 1850", DateKind::Simple, "12 March 1850", "12 MAR 1850", "12 MAR 1850"},
    {"MAR 1850", DateKind::Simple, "March 1850", "1 MAR 1850", "31 MAR 1850"},
    {"1850", DateKind::Simple, "1850", "1 JAN 1850", "31 DEC 1850"},
    {"  12   mar\t1850 ", DateKind::Simple, "12 March 1850", "12 MAR 1850", "12 MAR 1850"},
    {"FEB 1900", DateKind::Simple, "February 1900", "1 FEB 1900", "28 FEB 1900"},
    {"29 FEB 2000", DateKind::Simple, "29 February 2000", "29 FEB 2000", "29 FEB 2000"},
    {"@#DGREGORIAN@ 03 MAY 1850", DateKind::Simple, "3 May 1850", "3 MAY 1850", "3 MAY 1850"},
    // Dual years count as the later year.
    {"12 JAN 1750/51", DateKind::Simple, "12 January 1750/51", "12 JAN 1751", "12 JAN 1751"},
    {"1750/1751", DateKind::Simple, "1750/51", "1 JAN 1751", "31 DEC 1751"},
    {"1699/00", DateKind::Simple, "1699/00", "1 JAN 1700", "31 DEC 1700"},
    {"29 FEB 1723/24", DateKind::Simple, "29 February 1723/24", "29 FEB 1724", "29 FEB 1724"},
    // Before Christ.
    {"44 B.C.", DateKind::Simple, "44 BC", "1 JAN 44 BCE", "31 DEC 44 BCE"},
    {"15 MAR 44 bce", DateKind::Simple, "15 March 44 BC", "15 MAR 44 BCE", "15 MAR 44 BCE"},
    // Approximate dates keep the date's days.
    {"ABT 1850", DateKind::About, "about 1850", "1 JAN 1850", "31 DEC 1850"},
    {"cal 1850", DateKind::Calculated, "calculated 1850", "1 JAN 1850", "31 DEC 1850"},
    {"EST MAR 1850", DateKind::Estimated, "estimated March 1850", "1 MAR 1850", "31 MAR 1850"},
    // Before and after: open on one side, the date itself left out.
    {"BEF 1850", DateKind::Before, "before 1850", "", "31 DEC 1849"},
    {"BEF 1 MAR 1850", DateKind::Before, "before 1 March 1850", "", "28 FEB 1850"},
    {"AFT 1850", DateKind::After, "after 1850", "1 JAN 1851", ""},
    // Ranges and periods.
    {"BET 1750 AND 1752", DateKind::Between, "between 1750 and 1752", "1 JAN 1750", "31 DEC 1752"},
    {"BET MAR 1850 AND 1850", DateKind::Between, "between March 1850 and 1850", "1 MAR 1850",
     "31 DEC 1850"},
    {"FROM 1750 TO 1752", DateKind::Period, "from 1750 to 1752", "1 JAN 1750", "31 DEC 1752"},
    {"FROM 1750", DateKind::Period, "from 1750", "1 JAN 1750", ""},
    {"TO 1752", DateKind::Period, "to 1752", "", "31 DEC 1752"},
    // Interpreted dates and phrases.
    {"INT 1850 (from a letter)", DateKind::Interpreted, "interpreted 1850 (from a letter)",
     "1 JAN 1850", "31 DEC 1850"},
    {"INT 5 JUN 1850", DateKind::Interpreted, "interpreted 5 June 1850", "5 JUN 1850",
     "5 JUN 1850"},
    {"(the day the (old) mill burned)", DateKind::Phrase, "the day the (old) mill burned", "", ""},
    // Calendars, 5.5.1 escapes and 7.0 names, for one date or for each date of a range.
    {"@#DJULIAN@ 24 APR 1827", DateKind::Simple, "24 April 1827 (Julian)", "6 MAY 1827",
     "6 MAY 1827"},
    {"JULIAN 29 FEB 1900", DateKind::Simple, "29 February 1900 (Julian)", "13 MAR 1900",
     "13 MAR 1900"},
    {"ABT @#DJULIAN@ 1700", DateKind::About, "about 1700 (Julian)", "11 JAN 1700", "11 JAN 1701"},
    {"@#DJULIAN@ BET 1700 AND @#DGREGORIAN@ 1705", DateKind::Between,
     "between 1700 (Julian) and 1705", "11 JAN 1700", "31 DEC 1705"},
    {"@#DHEBREW@ 1 TSH 5760", DateKind::Simple, "1 Tishrei 5760 (Hebrew)", "11 SEP 1999",
     "11 SEP 1999"},
    {"HEBREW 15 NSN 5783", DateKind::Simple, "15 Nisan 5783 (Hebrew)", "6 APR 2023", "6 APR 2023"},
    {"HEBREW TSH 5766", DateKind::Simple, "Tishrei 5766 (Hebrew)", "4 OCT 2005", "2 NOV 2005"},
    {"HEBREW 5784", DateKind::Simple, "5784 (Hebrew)", "16 SEP 2023", "2 OCT 2024"},
    {"HEBREW ADR 5784", DateKind::Simple, "Adar I 5784 (Hebrew)", "10 FEB 2024", "10 MAR 2024"},
    {"HEBREW 1 ADS 5784", DateKind::Simple, "1 Adar II 5784 (Hebrew)", "11 MAR 2024",
     "11 MAR 2024"},
    {"HEBREW ADR 5783", DateKind::Simple, "Adar 5783 (Hebrew)", "22 FEB 2023", "22 MAR 2023"},
    {"HEBREW 30 CSH 5783", DateKind::Simple, "30 Cheshvan 5783 (Hebrew)", "24 NOV 2022",
     "24 NOV 2022"},
    {"@#DFRENCH R@ 1 VEND 1", DateKind::Simple, "1 Vendémiaire 1 (French Republican)",
     "22 SEP 1792", "22 SEP 1792"},
    {"FRENCH_R 18 BRUM 8", DateKind::Simple, "18 Brumaire 8 (French Republican)", "9 NOV 1799",
     "9 NOV 1799"},
    {"FRENCH_R COMP 3", DateKind::Simple, "jours complémentaires 3 (French Republican)",
     "17 SEP 1795", "22 SEP 1795"},
    {"FRENCH_R 4", DateKind::Simple, "4 (French Republican)", "23 SEP 1795", "21 SEP 1796"},
    // Invalid texts come back as written and have no days.
    {"", DateKind::Invalid, "", "", ""},
    {"32 JAN 1850", DateKind::Invalid, "32 JAN 1850", "", ""},
    {"29 FEB 1900", DateKind::Invalid, "29 FEB 1900", "", ""},
    {"FOO 1850", DateKind::Invalid, "FOO 1850", "", ""},
    {"12 1850", DateKind::Invalid, "12 1850", "", ""},
    {"MAR", DateKind::Invalid, "MAR", "", ""},
    {"0", DateKind::Invalid, "0", "", ""},
    {"BET 1850", DateKind::Invalid, "BET 1850", "", ""},
    {"BET AND 1850", DateKind::Invalid, "BET AND 1850", "", ""},
    {"BET 1852 AND 1850", DateKind::Invalid, "BET 1852 AND 1850", "", ""},
    {"FROM TO 1750", DateKind::Invalid, "FROM TO 1750", "", ""},
    {"FROM 1750 TO", DateKind::Invalid, "FROM 1750 TO", "", ""},
    {"ABT", DateKind::Invalid, "ABT", "", ""},
    {"ABT BEF 1850", DateKind::Invalid, "ABT BEF 1850", "", ""},
    {"1850 (phrase)", DateKind::Invalid, "1850 (phrase)", "", ""},
    {"(phrase) 1850", DateKind::Invalid, "(phrase) 1850", "", ""},
    {"(unclosed", DateKind::Invalid, "(unclosed", "", ""},
    {"INT (no date)", DateKind::Invalid, "INT (no date)", "", ""},
    {"1750/52", DateKind::Invalid, "1750/52", "", ""},
    {"1750/51 B.C.", DateKind::Invalid, "1750/51 B.C.", "", ""},
    {"@#DROMAN@ 12 MAR 1850", DateKind::Invalid, "@#DROMAN@ 12 MAR 1850", "", ""},
    {"@#DUNKNOWN@ 1850", DateKind::Invalid, "@#DUNKNOWN@ 1850", "", ""},
    {"_MAYAN 1850", DateKind::Invalid, "_MAYAN 1850", "", ""},
    {"@#DJULIAN 1850", DateKind::Invalid, "@#DJULIAN 1850", "", ""},
    {"HEBREW 1 MAR 5760", DateKind::Invalid, "HEBREW 1 MAR 5760", "", ""},
    {"12 TSH 1850", DateKind::Invalid, "12 TSH 1850", "", ""},
    {"HEBREW ADS 5783", DateKind::Invalid, "HEBREW ADS 5783", "", ""},
    {"HEBREW 30 KSL 5784", DateKind::Invalid, "HEBREW 30 KSL 5784", "", ""},
    {"HEBREW 5760 BCE", DateKind::Invalid, "HEBREW 5760 BCE", "", ""},
    {"FRENCH_R 6 COMP 2", DateKind::Invalid, "FRENCH_R 6 COMP 2", "", ""},
};

TEST(GedDateTest, KindsReadableFormsAndDays) {
  for (const Row& row : kRows) {
    // PrintToString of a std::string quotes and escapes the text, so an empty row, or one with
    // tabs and padding, still reads clearly in a failure trace.
    SCOPED_TRACE(testing::PrintToString(std::string(row.text)));
    GedDate date = ParseGedDate(row.text);
    EXPECT_EQ(date.kind, row.kind);
    EXPECT_EQ(date.Readable(), row.readable);
    std::optional<DayRange> days = date.Days();
    // An Invalid or Phrase value must have neither days nor a sort key. The continue skips the day
    // comparison, which needs days to be present.
    if (row.kind == DateKind::Invalid || row.kind == DateKind::Phrase) {
      EXPECT_FALSE(days.has_value());
      EXPECT_FALSE(date.SortKey().has_value());
      continue;
    }
    // ASSERT rather than EXPECT, because the lines below dereference days.
    ASSERT_TRUE(days.has_value());
    // An empty side cannot go through DayOf, which fails on empty text, so it is compared with the
    // open-side sentinel instead.
    EXPECT_EQ(days->first, row.first.empty() ? kNoFirstDay : DayOf(row.first));
    EXPECT_EQ(days->last, row.last.empty() ? kNoLastDay : DayOf(row.last));
  }
}

// The parts keep the calendar, the written year and the dual flag as they stood in the text, while
// Days() counts a dual year as the later one. The text field keeps the input verbatim, lowercase
// month included.
TEST(GedDateTest, PartsKeepWhatWasWritten) {
  GedDate date = ParseGedDate("BET @#DJULIAN@ 12 JAN 1750/51 AND 3 mar 1752");
  ASSERT_TRUE(date.first && date.second);
  EXPECT_EQ(date.first->calendar, Calendar::Julian);
  EXPECT_EQ(date.first->day, 12);
  EXPECT_EQ(date.first->month, 1);
  EXPECT_EQ(date.first->year, 1750);
  EXPECT_TRUE(date.first->dual);
  // The Julian escape binds only to the date after it, so the second date of the range is
  // Gregorian.
  EXPECT_EQ(date.second->calendar, Calendar::Gregorian);
  EXPECT_EQ(date.second->month, 3);
  EXPECT_EQ(date.text, "BET @#DJULIAN@ 12 JAN 1750/51 AND 3 mar 1752");

  // A period with only TO fills second and leaves first empty. In GEDCOM's Hebrew month order,
  // which starts TSH, CSH, KSL, Kislev is month 3.
  GedDate to = ParseGedDate("TO HEBREW KSL 5760");
  EXPECT_FALSE(to.first.has_value());
  ASSERT_TRUE(to.second.has_value());
  EXPECT_EQ(to.second->calendar, Calendar::Hebrew);
  EXPECT_EQ(to.second->month, 3);
}

// The years are those of the first and last day in the Gregorian calendar. "BEF 1850" ends on 31
// December 1849, so its latest year is 1849, and the Julian 25 December 1700 falls in Gregorian
// 1701.
TEST(GedDateTest, EarliestAndLatestYears) {
  struct Case {
    std::string_view text;
    // These are optional so that an open side or a value with no days can give nullopt. Years
    // before Christ count astronomically, with 1 BC as year 0, so "44 B.C." gives -43.
    std::optional<int> earliest, latest;
  } cases[] = {
      {"12 MAR 1850", 1850, 1850},
      {"BET 1840 AND 1850", 1840, 1850},
      {"FROM 1840 TO 1850", 1840, 1850},
      {"ABT 1850", 1850, 1850},
      {"BEF 1850", std::nullopt, 1849},
      {"AFT 1850", 1851, std::nullopt},
      {"TO 1850", std::nullopt, 1850},
      {"12 JAN 1750/51", 1751, 1751},
      {"@#DJULIAN@ 25 DEC 1700", 1701, 1701},  // 5 January 1701 in the Gregorian calendar
      {"HEBREW 5760", 1999, 2000},
      {"44 B.C.", -43, -43},
      {"(unknown)", std::nullopt, std::nullopt},
      {"FOO", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    GedDate date = ParseGedDate(c.text);
    EXPECT_EQ(date.EarliestYear(), c.earliest);
    EXPECT_EQ(date.LatestYear(), c.latest);
  }
}

// DateSortsBefore orders dates by first day, then by last day, and places an open start by its
// last day. Dates with no days sort after all others and compare equal to each other.
TEST(GedDateTest, SortOrderOfMixedDates) {
  // In order: a date by its first day, then its last; a date open at the start by its last day;
  // the dates without days at the end in the order they came.
  const std::vector<std::string> sorted = {
      "44 B.C.",
      "BEF 1750",         // last day 31 Dec 1749
      "1750",             // 1 Jan 1750 - 31 Dec 1750
      "FROM 1750",        // 1 Jan 1750, no end
      "@#DJULIAN@ 1750",  // 12 Jan 1750 - 11 Jan 1751
      "BET 1751 AND 1760",
      "12 JAN 1750/51",  // 12 Jan 1751
      "ABT MAR 1751",
      "AFT 1850",  // 1 Jan 1851, no end
      "HEBREW 5760",
      "@#DFRENCH R@ 1 VEND 208",  // 25 Sep 1999
      "(phrase)",
      "FOO",
  };
  std::vector<GedDate> dates;
  // Parsing the list in reverse makes the sort do real work: a comparator that left the input
  // alone would fail at once.
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) dates.push_back(ParseGedDate(*it));
  // stable_sort rather than sort, because only a stable sort fixes the order of the equal, dayless
  // entries that the expectation checks.
  std::stable_sort(dates.begin(), dates.end(), DateSortsBefore);
  std::vector<std::string> got;
  for (const GedDate& d : dates) got.push_back(d.text);
  // Every dated value keeps its listed place. The two without days still come last, but swapped,
  // because the input was reversed and a stable sort keeps that order.
  std::vector<std::string> want(sorted.begin(), sorted.end() - 2);
  want.push_back("FOO");  // the two without days keep their (reversed) order
  want.push_back("(phrase)");
  EXPECT_EQ(got, want);
}

// An age is an optional < or > bound followed by units in the fixed order y, m, w, d, each at most
// once and each with a number. CHILD, INFANT and STILLBORN match in any case but take no bound.
// Anything else is Invalid and reads back as written.
TEST(GedDateTest, Ages) {
  struct Case {
    std::string_view text;
    AgeKind kind;
    std::string_view readable;
  } cases[] = {
      {"3y", AgeKind::Duration, "3 years"},
      {"1y 2m 3d", AgeKind::Duration, "1 year, 2 months, 3 days"},
      {"< 1y", AgeKind::Duration, "less than 1 year"},
      {"<1Y", AgeKind::Duration, "less than 1 year"},
      {"> 10y 2m 3w 4d", AgeKind::Duration, "more than 10 years, 2 months, 3 weeks, 4 days"},
      {"  10y   2m ", AgeKind::Duration, "10 years, 2 months"},
      {"0d", AgeKind::Duration, "0 days"},
      {"child", AgeKind::Child, "child"},
      {"INFANT", AgeKind::Infant, "infant"},
      {"STILLBORN", AgeKind::Stillborn, "stillborn"},
      {"", AgeKind::Invalid, ""},
      {"<", AgeKind::Invalid, "<"},
      {"3", AgeKind::Invalid, "3"},
      {"2m 1y", AgeKind::Invalid, "2m 1y"},
      {"1y 1y", AgeKind::Invalid, "1y 1y"},
      {"y", AgeKind::Invalid, "y"},
      {"3 years", AgeKind::Invalid, "3 years"},
      {"< CHILD", AgeKind::Invalid, "< CHILD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    GedAge age = ParseGedAge(c.text);
    EXPECT_EQ(age.kind, c.kind);
    EXPECT_EQ(age.Readable(), c.readable);
  }
  // A unit that was not written stays nullopt rather than zero, so this age reports no months at
  // all, not zero months.
  GedAge age = ParseGedAge("> 10y 3w");
  EXPECT_EQ(age.bound, AgeBound::More);
  EXPECT_EQ(age.years, 10);
  EXPECT_EQ(age.months, std::nullopt);
  EXPECT_EQ(age.weeks, 3);
}

}  // namespace
}  // namespace kw::common
