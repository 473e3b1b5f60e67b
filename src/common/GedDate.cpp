// GEDCOM dates and ages: the parser, the calendars' day counts and the English forms.
#include "common/GedDate.h"

#include <array>
#include <vector>

#include "common/Text.h"

namespace kw::common {

namespace {

using Day = std::int64_t;

Day FloorDiv(Day a, Day b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
Day FloorMod(Day a, Day b) { return a - b * FloorDiv(a, b); }

// ---- Julian and Gregorian ---------------------------------------------------------------------
// Both count from a year that starts in March, so the leap day ends the year; `year` is
// astronomical (1 BC is 0).

Day MarchMonth(int month) { return month > 2 ? month - 3 : month + 9; }
Day MarchYear(Day year, int month) { return month > 2 ? year : year - 1; }
// Days of the months of a March-based year before `marchMonth` (March 0 ... February 11): the
// months alternate 31 and 30 days in runs of five, which 153 days per five months gives.
Day DaysBeforeMarchMonth(Day marchMonth) { return (153 * marchMonth + 2) / 5; }

Day GregorianDay(Day year, int month, int day) {
  Day y = MarchYear(year, month);
  return 365 * y + FloorDiv(y, 4) - FloorDiv(y, 100) + FloorDiv(y, 400) +
         DaysBeforeMarchMonth(MarchMonth(month)) + day - 1 + 1721120;
}

Day JulianDay(Day year, int month, int day) {
  Day y = MarchYear(year, month);
  return 365 * y + FloorDiv(y, 4) + DaysBeforeMarchMonth(MarchMonth(month)) + day - 1 + 1721118;
}

bool GregorianLeap(Day year) {
  return FloorMod(year, 4) == 0 && (FloorMod(year, 100) != 0 || FloorMod(year, 400) == 0);
}
bool JulianLeap(Day year) { return FloorMod(year, 4) == 0; }

int RomanMonthLength(int month, bool leap) {
  static constexpr std::array<int, 12> kLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap ? 29 : kLengths[month - 1];
}

// The Gregorian year (astronomical) that holds `day`.
Day GregorianYearOf(Day day) {
  Day year = FloorDiv((day - 1721120) * 400, 146097);
  while (GregorianDay(year + 1, 1, 1) <= day) ++year;
  while (GregorianDay(year, 1, 1) > day) --year;
  return year;
}

// ---- Hebrew -----------------------------------------------------------------------------------
// A year begins at the molad (mean new moon) of Tishri, moved to a later day by the
// postponement rules. Time is counted in parts: 1080 to the hour, 25,920 to the day; a mean
// month is 29 days, 12 hours and 793 parts. Months in GEDCOM order start with Tishri.

constexpr Day kHebrewEpoch = 347998;  // 1 Tishri of year 1: 7 October 3761 BC (Julian)

bool HebrewLeap(Day year) { return FloorMod(7 * year + 1, 19) < 7; }

// Days from the epoch to the molad day of Tishri of `year`, with the rule that Tishri never
// begins on a Sunday, a Wednesday or a Friday.
Day HebrewElapsedDays(Day year) {
  Day months = FloorDiv(235 * year - 234, 19);  // months before the year
  Day parts = 12084 + 13753 * months;           // the parts of the day beyond whole days
  Day days = 29 * months + FloorDiv(parts, 25920);
  return FloorMod(3 * (days + 1), 7) < 3 ? days + 1 : days;
}

// The two remaining rules keep every year 353-355 or 383-385 days long.
Day HebrewNewYear(Day year) {
  Day before = HebrewElapsedDays(year - 1);
  Day self = HebrewElapsedDays(year);
  Day after = HebrewElapsedDays(year + 1);
  Day delay = after - self == 356 ? 2 : self - before == 382 ? 1 : 0;
  return kHebrewEpoch + self + delay;
}

// Days of Hebrew `month` (GEDCOM order) in `year`; 0 for Adar II in a common year.
int HebrewMonthLength(int month, Day year) {
  Day yearLength = HebrewNewYear(year + 1) - HebrewNewYear(year);
  bool leap = HebrewLeap(year);
  switch (month) {
    case 2:  // Cheshvan: 30 days in a full year (355 or 385)
      return yearLength % 10 == 5 ? 30 : 29;
    case 3:  // Kislev: 29 days in a short year (353 or 383)
      return yearLength % 10 == 3 ? 29 : 30;
    case 6:  // Adar (Adar I in a leap year)
      return leap ? 30 : 29;
    case 7:  // Adar II
      return leap ? 29 : 0;
    default:  // Tishri 30, Tevet 29, Shevat 30, Nisan 30, Iyar 29 ... alternating
      return month % 2 == 1 ? 30 : 29;
  }
}

Day HebrewDay(Day year, int month, int day) {
  Day result = HebrewNewYear(year);
  for (int m = 1; m < month; ++m) result += HebrewMonthLength(m, year);
  return result + day - 1;
}

// ---- French Republican ------------------------------------------------------------------------
// Twelve months of 30 days and 5 complementary days, 6 in a sextile year.

bool FrenchSextile(Day year) { return FloorMod(year + 1, 4) == 0; }

Day FrenchDay(Day year, int month, int day) {
  Day start = GregorianDay(1792, 9, 22) + 365 * (year - 1) + FloorDiv(year, 4);
  return start + 30 * (month - 1) + day - 1;
}

// ---- One calendar as a whole ------------------------------------------------------------------

int MonthsInYear(Calendar calendar) {
  return calendar == Calendar::Hebrew || calendar == Calendar::French ? 13 : 12;
}

// The astronomical year of a part: BC years count down to 0 for 1 BC; a dual year counts as
// its later year.
Day CountedYear(const GedDatePart& part) {
  if (part.bc) return 1 - static_cast<Day>(part.year);
  return part.dual ? part.year + 1 : part.year;
}

// Days of `month` in `year` of `calendar` (0 for a month the year lacks).
int MonthLength(Calendar calendar, Day year, int month) {
  switch (calendar) {
    case Calendar::Gregorian:
      return RomanMonthLength(month, GregorianLeap(year));
    case Calendar::Julian:
      return RomanMonthLength(month, JulianLeap(year));
    case Calendar::Hebrew:
      return HebrewMonthLength(month, year);
    case Calendar::French:
      return month == 13 ? (FrenchSextile(year) ? 6 : 5) : 30;
  }
  return 0;
}

Day DayOf(Calendar calendar, Day year, int month, int day) {
  switch (calendar) {
    case Calendar::Gregorian:
      return GregorianDay(year, month, day);
    case Calendar::Julian:
      return JulianDay(year, month, day);
    case Calendar::Hebrew:
      return HebrewDay(year, month, day);
    case Calendar::French:
      return FrenchDay(year, month, day);
  }
  return 0;
}

// The last month of a year (Elul is 13 in every Hebrew year, Adar II being skipped when absent).
int LastMonth(Calendar calendar) { return MonthsInYear(calendar); }

// ---- Names ------------------------------------------------------------------------------------

constexpr std::array<std::string_view, 12> kRomanCodes = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<std::string_view, 13> kHebrewCodes = {
    "TSH", "CSH", "KSL", "TVT", "SHV", "ADR", "ADS", "NSN", "IYR", "SVN", "TMZ", "AAV", "ELL"};
constexpr std::array<std::string_view, 13> kFrenchCodes = {"VEND", "BRUM", "FRIM", "NIVO", "PLUV",
                                                           "VENT", "GERM", "FLOR", "PRAI", "MESS",
                                                           "THER", "FRUC", "COMP"};
constexpr std::array<std::string_view, 12> kRomanNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 13> kHebrewNames = {
    "Tishrei", "Cheshvan", "Kislev", "Tevet",  "Shevat", "Adar", "Adar II",
    "Nisan",   "Iyar",     "Sivan",  "Tammuz", "Av",     "Elul"};
constexpr std::array<std::string_view, 13> kFrenchNames = {"Vendémiaire",
                                                           "Brumaire",
                                                           "Frimaire",
                                                           "Nivôse",
                                                           "Pluviôse",
                                                           "Ventôse",
                                                           "Germinal",
                                                           "Floréal",
                                                           "Prairial",
                                                           "Messidor",
                                                           "Thermidor",
                                                           "Fructidor",
                                                           "jours complémentaires"};

// The month (1-based) that `word` names in `calendar`, or 0.
int MonthFromCode(Calendar calendar, std::string_view word) {
  auto find = [word](const auto& codes) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
      if (EqualsNoCase(codes[i], word)) return static_cast<int>(i) + 1;
    }
    return 0;
  };
  switch (calendar) {
    case Calendar::Gregorian:
    case Calendar::Julian:
      return find(kRomanCodes);
    case Calendar::Hebrew:
      return find(kHebrewCodes);
    case Calendar::French:
      return find(kFrenchCodes);
  }
  return 0;
}

std::string_view MonthName(Calendar calendar, int month, Day year) {
  switch (calendar) {
    case Calendar::Gregorian:
    case Calendar::Julian:
      return kRomanNames[month - 1];
    case Calendar::Hebrew:
      return month == 6 && HebrewLeap(year) ? "Adar I" : kHebrewNames[month - 1];
    case Calendar::French:
      return kFrenchNames[month - 1];
  }
  return {};
}

// The calendar a word names ("@#DJULIAN@", "JULIAN"), if it names one; `known` is false for an
// escape or 7.0 extension calendar we do not read.
struct CalendarWord {
  bool isCalendar = false;
  bool known = false;
  Calendar calendar = Calendar::Gregorian;
};

CalendarWord ReadCalendarWord(std::string_view word) {
  CalendarWord result;
  std::string name;
  if (!word.empty() && word.front() == '@') {
    // An escape; spaces inside ("@#DFRENCH R@") are not significant.
    result.isCalendar = true;
    for (char c : word) {
      if (c != ' ' && c != '\t') name += c;
    }
    name = ToUpper(name);
    if (name.size() < 5 || name.compare(0, 3, "@#D") != 0) return result;
    name = name.substr(3, name.size() - 4);
    if (name == "FRENCHR") name = "FRENCH_R";
  } else {
    name = ToUpper(word);
    if (!name.empty() && name.front() == '_') {  // a 7.0 extension calendar
      result.isCalendar = true;
      return result;
    }
  }
  static constexpr std::array<std::pair<std::string_view, Calendar>, 4> kNames = {{
      {"GREGORIAN", Calendar::Gregorian},
      {"JULIAN", Calendar::Julian},
      {"HEBREW", Calendar::Hebrew},
      {"FRENCH_R", Calendar::French},
  }};
  for (const auto& [key, calendar] : kNames) {
    if (name == key) {
      result.isCalendar = result.known = true;
      result.calendar = calendar;
    }
  }
  return result;
}

bool IsEpoch(std::string_view word) {
  return EqualsNoCase(word, "B.C.") || EqualsNoCase(word, "BC") || EqualsNoCase(word, "BCE") ||
         EqualsNoCase(word, "B.C.E.");
}

// ---- Words ------------------------------------------------------------------------------------

struct Word {
  std::string_view text;
  bool phrase = false;  // the text inside "(...)"
};

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The words of a value: escapes "@...@" whole, a phrase "(...)" from its "(" to the last ")"
// of the text, which must end the text. False when an escape or a phrase is not closed.
bool SplitWords(std::string_view text, std::vector<Word>& words) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsSpace(text[i])) {
      ++i;
    } else if (text[i] == '@') {
      std::size_t end = text.find('@', i + 1);
      if (end == std::string_view::npos) return false;
      words.push_back({text.substr(i, end + 1 - i)});
      i = end + 1;
    } else if (text[i] == '(') {
      std::size_t end = text.rfind(')');
      if (end == std::string_view::npos || end < i) return false;
      for (std::size_t k = end + 1; k < text.size(); ++k) {
        if (!IsSpace(text[k])) return false;
      }
      words.push_back({text.substr(i + 1, end - i - 1), true});
      i = text.size();
    } else {
      std::size_t start = i;
      while (i < text.size() && !IsSpace(text[i]) && text[i] != '(' && text[i] != '@') ++i;
      words.push_back({text.substr(start, i - start)});
    }
  }
  return true;
}

// A number of 1 to 6 digits, or -1.
int ReadNumber(std::string_view word) {
  if (word.empty() || word.size() > 6) return -1;
  int value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool Is(const Word& word, std::string_view keyword) {
  return !word.phrase && EqualsNoCase(word.text, keyword);
}

// One date from `words`; `calendar` is the calendar in force when the date names none.
std::optional<GedDatePart> ReadPart(const Word* begin, const Word* end, Calendar calendar) {
  GedDatePart part;
  part.calendar = calendar;
  for (const Word* w = begin; w != end; ++w) {
    if (w->phrase) return std::nullopt;
  }
  if (begin != end) {
    CalendarWord named = ReadCalendarWord(begin->text);
    if (named.isCalendar) {
      if (!named.known) return std::nullopt;
      part.calendar = named.calendar;
      ++begin;
    }
  }
  bool roman = part.calendar == Calendar::Gregorian || part.calendar == Calendar::Julian;
  if (begin != end && IsEpoch((end - 1)->text)) {
    if (!roman) return std::nullopt;
    part.bc = true;
    --end;
  }
  std::ptrdiff_t count = end - begin;
  if (count < 1 || count > 3) return std::nullopt;

  // The year, perhaps dual.
  std::string_view yearWord = (end - 1)->text;
  std::size_t slash = yearWord.find('/');
  part.year = ReadNumber(yearWord.substr(0, slash));
  if (part.year < 1) return std::nullopt;
  if (slash != std::string_view::npos) {
    std::string_view later = yearWord.substr(slash + 1);
    int value = ReadNumber(later);
    bool follows = (later.size() == 2 && value == (part.year + 1) % 100) ||
                   (later.size() == 4 && value == part.year + 1);
    if (!roman || part.bc || value < 0 || !follows) return std::nullopt;
    part.dual = true;
  }
  if (count >= 2) {
    part.month = MonthFromCode(part.calendar, (end - 2)->text);
    if (part.month == 0) return std::nullopt;
    if (MonthLength(part.calendar, CountedYear(part), part.month) == 0) return std::nullopt;
  }
  if (count == 3) {
    part.day = ReadNumber(begin->text);
    if (part.day < 1 || part.day > MonthLength(part.calendar, CountedYear(part), part.month)) {
      return std::nullopt;
    }
  }
  return part;
}

std::string Number(long long value) { return std::to_string(value); }

}  // namespace

std::string_view CalendarName(Calendar calendar) {
  switch (calendar) {
    case Calendar::Gregorian:
      return "Gregorian";
    case Calendar::Julian:
      return "Julian";
    case Calendar::Hebrew:
      return "Hebrew";
    case Calendar::French:
      return "French Republican";
  }
  return {};
}

// ---- GedDatePart ------------------------------------------------------------------------------

DayRange GedDatePart::Days() const {
  Day counted = CountedYear(*this);
  int firstMonth = month != 0 ? month : 1;
  int lastMonth = month != 0 ? month : LastMonth(calendar);
  int firstDay = day != 0 ? day : 1;
  int lastDay = day != 0 ? day : MonthLength(calendar, counted, lastMonth);
  return {DayOf(calendar, counted, firstMonth, firstDay),
          DayOf(calendar, counted, lastMonth, lastDay)};
}

std::string GedDatePart::Readable() const {
  std::string out;
  if (day != 0) out += Number(day) + " ";
  if (month != 0) {
    out += MonthName(calendar, month, CountedYear(*this));
    out += ' ';
  }
  out += Number(year);
  if (dual) {
    int later = (year + 1) % 100;
    out += later < 10 ? "/0" : "/";
    out += Number(later);
  }
  if (bc) out += " BC";
  if (calendar != Calendar::Gregorian) {
    out += " (";
    out += CalendarName(calendar);
    out += ')';
  }
  return out;
}

// ---- GedDate ----------------------------------------------------------------------------------

GedDate ParseGedDate(std::string_view text) {
  GedDate date;
  date.text = std::string(text);
  std::vector<Word> words;
  if (!SplitWords(text, words) || words.empty()) return date;

  GedDate parsed;
  parsed.text = date.text;
  const Word* begin = words.data();
  const Word* end = begin + words.size();

  // A calendar in front of a keyword holds for every date of the value that names none.
  Calendar calendar = Calendar::Gregorian;
  static constexpr std::array<std::string_view, 9> kKeywords = {"ABT", "CAL",  "EST", "BEF", "AFT",
                                                                "BET", "FROM", "TO",  "INT"};
  auto isKeyword = [](const Word& w) {
    for (std::string_view k : kKeywords) {
      if (Is(w, k)) return true;
    }
    return false;
  };
  if (end - begin >= 2 && isKeyword(begin[1])) {
    CalendarWord named = ReadCalendarWord(begin->text);
    if (named.isCalendar) {
      if (!named.known) return date;
      calendar = named.calendar;
      ++begin;
    }
  }

  auto find = [&](const Word* from, std::string_view keyword) {
    const Word* w = from;
    while (w != end && !Is(*w, keyword)) ++w;
    return w;
  };

  const Word& head = *begin;
  if (head.phrase) {
    if (end - begin != 1) return date;
    parsed.kind = DateKind::Phrase;
    parsed.phrase = std::string(Trim(head.text));
    return parsed;
  }
  static constexpr std::array<std::pair<std::string_view, DateKind>, 5> kOneDate = {{
      {"ABT", DateKind::About},
      {"CAL", DateKind::Calculated},
      {"EST", DateKind::Estimated},
      {"BEF", DateKind::Before},
      {"AFT", DateKind::After},
  }};
  parsed.kind = DateKind::Simple;
  const Word* firstEnd = end;  // the words of the first date: [begin + 1 or begin, firstEnd)
  const Word* secondBegin = nullptr;
  const Word* firstBegin = begin;
  for (const auto& [keyword, kind] : kOneDate) {
    if (Is(head, keyword)) {
      parsed.kind = kind;
      firstBegin = begin + 1;
    }
  }
  if (Is(head, "BET")) {
    parsed.kind = DateKind::Between;
    firstBegin = begin + 1;
    firstEnd = find(firstBegin, "AND");
    if (firstEnd == end) return date;
    secondBegin = firstEnd + 1;
  } else if (Is(head, "FROM")) {
    parsed.kind = DateKind::Period;
    firstBegin = begin + 1;
    firstEnd = find(firstBegin, "TO");
    if (firstEnd != end) secondBegin = firstEnd + 1;
  } else if (Is(head, "TO")) {
    parsed.kind = DateKind::Period;
    firstBegin = nullptr;  // no first date
    secondBegin = begin + 1;
  } else if (Is(head, "INT")) {
    parsed.kind = DateKind::Interpreted;
    firstBegin = begin + 1;
    if (end - 1 != begin && (end - 1)->phrase) {
      firstEnd = end - 1;
      parsed.phrase = std::string(Trim(firstEnd->text));
    }
  }

  if (firstBegin != nullptr) {
    parsed.first = ReadPart(firstBegin, firstEnd, calendar);
    if (!parsed.first) return date;
  }
  if (secondBegin != nullptr) {
    parsed.second = ReadPart(secondBegin, end, calendar);
    if (!parsed.second) return date;
  }
  if (parsed.first && parsed.second && parsed.first->Days().first > parsed.second->Days().last) {
    return date;
  }
  return parsed;
}

bool GedDate::IsApproximate() const {
  return kind == DateKind::About || kind == DateKind::Calculated || kind == DateKind::Estimated;
}

std::optional<DayRange> GedDate::Days() const {
  switch (kind) {
    case DateKind::Simple:
    case DateKind::About:
    case DateKind::Calculated:
    case DateKind::Estimated:
    case DateKind::Interpreted:
      return first->Days();
    case DateKind::Before:
      return DayRange{kNoFirstDay, first->Days().first - 1};
    case DateKind::After:
      return DayRange{first->Days().last + 1, kNoLastDay};
    case DateKind::Between:
    case DateKind::Period:
      return DayRange{first ? first->Days().first : kNoFirstDay,
                      second ? second->Days().last : kNoLastDay};
    case DateKind::Phrase:
    case DateKind::Invalid:
      break;
  }
  return std::nullopt;
}

std::optional<std::pair<std::int64_t, std::int64_t>> GedDate::SortKey() const {
  std::optional<DayRange> days = Days();
  if (!days) return std::nullopt;
  return std::pair{days->first == kNoFirstDay ? days->last : days->first, days->last};
}

std::optional<int> GedDate::EarliestYear() const {
  std::optional<DayRange> days = Days();
  if (!days || days->first == kNoFirstDay) return std::nullopt;
  return static_cast<int>(GregorianYearOf(days->first));
}

std::optional<int> GedDate::LatestYear() const {
  std::optional<DayRange> days = Days();
  if (!days || days->last == kNoLastDay) return std::nullopt;
  return static_cast<int>(GregorianYearOf(days->last));
}

std::string GedDate::Readable() const {
  switch (kind) {
    case DateKind::Simple:
      return first->Readable();
    case DateKind::About:
      return "about " + first->Readable();
    case DateKind::Calculated:
      return "calculated " + first->Readable();
    case DateKind::Estimated:
      return "estimated " + first->Readable();
    case DateKind::Before:
      return "before " + first->Readable();
    case DateKind::After:
      return "after " + first->Readable();
    case DateKind::Between:
      return "between " + first->Readable() + " and " + second->Readable();
    case DateKind::Period:
      if (!second) return "from " + first->Readable();
      if (!first) return "to " + second->Readable();
      return "from " + first->Readable() + " to " + second->Readable();
    case DateKind::Interpreted:
      return "interpreted " + first->Readable() + (phrase.empty() ? "" : " (" + phrase + ")");
    case DateKind::Phrase:
      return phrase;
    case DateKind::Invalid:
      break;
  }
  return text;
}

bool DateSortsBefore(const GedDate& a, const GedDate& b) {
  auto ka = a.SortKey();
  auto kb = b.SortKey();
  if (!ka || !kb) return ka.has_value() && !kb.has_value();
  return *ka < *kb;
}

// ---- GedAge -----------------------------------------------------------------------------------

GedAge ParseGedAge(std::string_view text) {
  GedAge age;
  age.text = std::string(text);
  GedAge parsed = age;
  std::vector<std::string_view> words;
  for (std::size_t i = 0; i < text.size();) {
    if (IsSpace(text[i])) {
      ++i;
      continue;
    }
    std::size_t start = i;
    // "<" and ">" are words of their own even against the number.
    if (text[i] == '<' || text[i] == '>') {
      ++i;
    } else {
      while (i < text.size() && !IsSpace(text[i])) ++i;
    }
    words.push_back(text.substr(start, i - start));
  }
  if (words.empty()) return age;

  if (words.size() == 1) {
    static constexpr std::array<std::pair<std::string_view, AgeKind>, 3> kKeywords = {{
        {"CHILD", AgeKind::Child},
        {"INFANT", AgeKind::Infant},
        {"STILLBORN", AgeKind::Stillborn},
    }};
    for (const auto& [keyword, kind] : kKeywords) {
      if (EqualsNoCase(words[0], keyword)) {
        parsed.kind = kind;
        return parsed;
      }
    }
  }
  std::size_t i = 0;
  if (words[0] == "<" || words[0] == ">") {
    parsed.bound = words[0] == "<" ? AgeBound::Less : AgeBound::More;
    ++i;
  }
  if (i == words.size()) return age;
  static constexpr std::string_view kUnits = "ymwd";
  std::size_t nextUnit = 0;  // units come in the order y, m, w, d, each once at most
  for (; i < words.size(); ++i) {
    std::string_view word = words[i];
    if (word.size() < 2) return age;
    std::size_t unit = kUnits.find(ToLower(word.substr(word.size() - 1))[0]);
    int value = ReadNumber(word.substr(0, word.size() - 1));
    if (unit == std::string_view::npos || unit < nextUnit || value < 0) return age;
    nextUnit = unit + 1;
    std::optional<int>* fields[] = {&parsed.years, &parsed.months, &parsed.weeks, &parsed.days};
    *fields[unit] = value;
  }
  parsed.kind = AgeKind::Duration;
  return parsed;
}

std::string GedAge::Readable() const {
  switch (kind) {
    case AgeKind::Child:
      return "child";
    case AgeKind::Infant:
      return "infant";
    case AgeKind::Stillborn:
      return "stillborn";
    case AgeKind::Invalid:
      return text;
    case AgeKind::Duration:
      break;
  }
  std::string out = bound == AgeBound::Less   ? "less than "
                    : bound == AgeBound::More ? "more than "
                                              : "";
  const std::pair<const std::optional<int>&, std::string_view> parts[] = {
      {years, "year"}, {months, "month"}, {weeks, "week"}, {days, "day"}};
  bool firstPart = true;
  for (const auto& [value, unit] : parts) {
    if (!value) continue;
    if (!firstPart) out += ", ";
    firstPart = false;
    out += Number(*value) + " ";
    out += unit;
    if (*value != 1) out += 's';
  }
  return out;
}

}  // namespace kw::common
