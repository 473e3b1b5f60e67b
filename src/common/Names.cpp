// The name forms of an individual and the date omission rule.
#include "common/Names.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "common/Text.h"

namespace kw::common {

namespace {

// The number at the start of `text`: leading spaces skipped, an optional sign, digits and an
// optional decimal part; reading stops at the first character that cannot continue the number.
// No number gives 0.
double LeadingNumber(std::string_view text) {
  // For "  -12.6x" this gives -12.6; for "abc" or "-" it gives 0.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  double value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      value += (text[i] - '0') * scale;
      scale /= 10;
    }
  }
  return negative ? -value : value;
}

// A text no longer than `count` comes back whole.
std::string_view LastChars(std::string_view text, std::size_t count) {
  return text.size() <= count ? text : text.substr(text.size() - count);
}

}  // namespace

std::string IndiName(std::string_view givenNames, std::string_view surname,
                     std::string_view title) {
  // The space and the surname are added even when empty, so missing given names give " Smith".
  std::string name(Trim(givenNames));
  name += ' ';
  name += Trim(surname);
  std::string_view titl = Trim(title);
  if (!titl.empty()) {
    name += ", ";
    name += titl;
  }
  return name;
}

std::string ShownName(std::string_view givenNames, std::string_view surname,
                      std::string_view title) {
  // Each separator is added only when something stands before it, so a title alone stays "Sir" and
  // not ", Sir".
  std::string name(Trim(givenNames));
  std::string_view sur = Trim(surname);
  if (!sur.empty()) {
    if (!name.empty()) name += ' ';
    name += sur;
  }
  std::string_view titl = Trim(title);
  if (!titl.empty()) {
    if (!name.empty()) name += ", ";
    name += titl;
  }
  return name;
}

std::string IndexedName(std::string_view givenNames, std::string_view surname,
                        std::string_view title) {
  // Both separators are always written, so empty fields still leave ", " and the trailing space.
  std::string name(Trim(surname));
  name += ", ";
  name += Trim(givenNames);
  name += ' ';
  name += Trim(title);
  return name;
}

int DateYear(std::string_view date) {
  std::string_view d = Trim(date);
  // Only the first qualifier that matches is removed. The comparison is case-sensitive, so "abt
  // 1850" keeps its letters, and the last four characters still give 1850.
  for (std::string_view qualifier : {"BEF", "AFT", "ABT", "EST", "BET"}) {
    if (d.substr(0, 3) == qualifier) {
      d = Trim(d.substr(3));
      break;
    }
  }
  // After "AND" only the later date is left, so the range gives its later year.
  if (std::size_t andAt = d.find("AND"); andAt != std::string_view::npos) {
    d = Trim(d.substr(andAt + 3));
  }
  std::string year;
  if (std::size_t slash = d.find('/'); slash == std::string_view::npos) {
    year = LastChars(d, 4);
  } else {
    // Dual dating: "1750/51" and "1750/1751" both stand for 1751.
    std::string_view later = Trim(d.substr(slash + 1));
    // "12 JAN 1750/51": earlier is "1750" and later is "51". The sizes differ by two, so the first
    // two digits of earlier are joined to later, giving "1751".
    std::string_view earlier = Trim(LastChars(d.substr(0, slash), 4));
    if (earlier.size() == later.size()) {
      year = later;
    } else if (earlier.size() > later.size()) {
      year = std::string(earlier.substr(0, earlier.size() - later.size())) + std::string(later);
    } else {
      year = earlier;
    }
  }
  // A decimal part is rounded to the nearest whole year: "1850.6" gives 1851.
  return static_cast<int>(std::nearbyint(LeadingNumber(year)));
}

bool DatesOmitted(bool omitDates, std::string_view aftYear, std::string_view birtDate,
                  std::string_view bapmDate) {
  if (!omitDates) return false;
  std::string_view birth = Trim(birtDate);
  std::string_view christening = Trim(bapmDate);
  int year = 0;
  // The christening date counts only when the birth date is empty after trimming.
  if (!birth.empty()) {
    year = DateYear(birth);
  } else if (!christening.empty()) {
    year = DateYear(christening);
  } else {
    return false;
  }
  // from_chars rejects a leading "+", so it is dropped first. The fixed format also rejects
  // exponents like "1e3".
  std::string_view limitText = StripWhiteSpace(aftYear);
  if (!limitText.empty() && limitText.front() == '+') limitText.remove_prefix(1);
  double limit = 0;
  auto [end, error] = std::from_chars(limitText.data(), limitText.data() + limitText.size(), limit,
                                      std::chars_format::fixed);
  // The whole option text must be read. "1900x" or an empty option throws, but only once a date
  // was found to compare with.
  if (limitText.empty() || error != std::errc() || end != limitText.data() + limitText.size()) {
    throw std::invalid_argument("The year of \"Omit Dates if born after\" is not a number: \"" +
                                std::string(aftYear) + "\"");
  }
  // The comparison is strict: with a limit of 1900, a birth in 1900 keeps its dates and one in
  // 1901 loses them. A year of 0 from "ABT" is omitted only when the limit is below 0.
  return limit < year;
}

}  // namespace kw::common
