// The name forms and the date omission rule shared by the options dialog and the reports.
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/Names.h"

namespace kw::common {
namespace {

TEST(NamesTest, NameForms) {
  struct Case {
    const char *given, *surname, *title, *display, *indexed, *shown;
  } cases[] = {
      {"John", "Smith", "", "John Smith", "Smith, John ", "John Smith"},
      {"John", "Smith", "Sir", "John Smith, Sir", "Smith, John Sir", "John Smith, Sir"},
      {"", "Smith", "", " Smith", "Smith,  ", "Smith"},
      {"  John ", " Smith  ", "  ", "John Smith", "Smith, John ", "John Smith"},
      {"Mary Ann", "", "Lady", "Mary Ann , Lady", ", Mary Ann Lady", "Mary Ann, Lady"},
      {"", "", "Sir", " , Sir", ",  Sir", "Sir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.given) + "|" + c.surname + "|" + c.title);
    EXPECT_EQ(IndiName(c.given, c.surname, c.title), c.display);
    EXPECT_EQ(IndexedName(c.given, c.surname, c.title), c.indexed);
    EXPECT_EQ(ShownName(c.given, c.surname, c.title), c.shown);
  }
}

TEST(NamesTest, DateYear) {
  struct Case {
    const char* date;
    int year;
  } cases[] = {
      {"3 MAR 1850", 1850},
      {"ABT 1850", 1850},
      {"BEF 1850", 1850},
      {"EST 1850", 1850},
      {"AFT  1850 ", 1850},
      {"BET 1840 AND 1850", 1850},
      {"12 JAN 1750/51", 1751},
      {"1750/1751", 1751},
      {"JAN 1750/1", 1751},
      {"1750/12345", 1750},  // a longer later part leaves the year as it is
      {"ABT", 0},
      {"", 0},
      {"MAR", 0},
      {"abt 1850", 1850},  // the last four characters count anyway
      {"1850 ", 1850},
      {"850", 850},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(DateYear(c.date), c.year);
  }
}

TEST(NamesTest, DatesOmittedAfterYear) {
  struct Case {
    bool omit;
    const char *aftYear, *birth, *christening;
    bool omitted;
  } cases[] = {
      {true, "1900", "ABT 1901", "", true},
      {true, "1900", "1900", "", false},  // born in the year itself keeps the dates
      {true, "1900", "", "", false},
      {true, "1900", "", "7 MAR 1901", true},       // christening when there is no birth date
      {true, "1900", "1850", "7 MAR 1901", false},  // the birth date counts first
      {true, " 1900 ", "1901", "", true},
      {true, "1900.5", "1901", "", true},
      {false, "1900", "1950", "", false},
      {false, "abc", "1950", "", false},  // option off: the year is never read
      {true, "abc", "", "", false},       // no date: the year is never read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.aftYear) + "|" + c.birth + "|" + c.christening);
    EXPECT_EQ(DatesOmitted(c.omit, c.aftYear, c.birth, c.christening), c.omitted);
  }
}

TEST(NamesTest, AftYearThatIsNoNumberIsAnError) {
  for (const char* aftYear : {"abc", "", "19x0", "1900 1901"}) {
    SCOPED_TRACE(aftYear);
    try {
      DatesOmitted(true, aftYear, "1901", "");
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("Omit Dates if born after"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace kw::common
