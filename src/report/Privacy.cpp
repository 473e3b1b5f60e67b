// Who counts as living, and the audit of written files for details of the living.
#include "report/Privacy.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/GedDate.h"
#include "common/Names.h"
#include "common/Text.h"
#include "db/Database.h"
#include "db/SiteScans.h"
#include "db/TableScans.h"
#include "db/Tree.h"
#include "report/PageFile.h"
#include "report/SearchIndex.h"

namespace kw::report {

namespace {

// The living rule's years (see Privacy.h): a person born more than kOwnYears before the run is
// not living; a parent's year counts kParentGap later (a parent born more than 150 years
// before), a child's kChildGap earlier (a child born more than 90 years before), a spouse's or
// a brother's or sister's kSpouseGap / kSiblingGap later (more than 130 years before).
constexpr int kOwnYears = 110;
constexpr int kParentGap = 40;
constexpr int kChildGap = 20;
constexpr int kSpouseGap = 20;
constexpr int kSiblingGap = 20;
constexpr int kUnknownYear = std::numeric_limits<int>::max();
constexpr std::size_t kShortest = 4;  // shorter texts are not checked

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ASCII letters in lower case, every other byte as it is.
constexpr std::array<unsigned char, 256> kFold = [] {
  std::array<unsigned char, 256> fold{};
  for (int c = 0; c < 256; ++c) {
    fold[static_cast<std::size_t>(c)] =
        static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return fold;
}();

std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
  return folded;
}

// A letter, a digit or a byte of a character beyond ASCII.
bool WordByte(char c) {
  auto u = static_cast<unsigned char>(c);
  return IsDigit(c) || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80;
}

std::string JsEscaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\\' || c == '"' || c == '\'') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// The forms a text may stand in in a written file: as stored, escaped for a page's text and for
// its attributes, in a JavaScript string, and in a row of the search files; without repeats.
// Plain ASCII without the characters any form escapes stands as it is everywhere.
bool Plain(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x7F && std::string_view("&<>\"'\\").find(c) == std::string_view::npos;
  });
}

std::vector<std::string> Forms(const std::string& text) {
  if (Plain(text)) return {text};
  std::vector<std::string> forms{text, common::HtmlEscape(text), common::HtmlEscape(text, true),
                                 JsEscaped(text), SearchFileText(text)};
  std::sort(forms.begin(), forms.end());
  forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
  return forms;
}

// The opening words of a note's line that the audit looks for: at least kNoteOpening bytes, up
// to the last space within kNoteOpeningMax (so that a page that wraps the line keeps them
// together), or "" for a shorter line.
constexpr std::size_t kNoteOpening = 16;
constexpr std::size_t kNoteOpeningMax = 40;

std::string_view NoteOpening(std::string_view line) {
  line = common::Trim(line);
  if (line.size() < kNoteOpening) return {};
  if (line.size() <= kNoteOpeningMax) return line;
  std::size_t space = line.substr(0, kNoteOpeningMax + 1).rfind(' ');
  if (space == std::string_view::npos || space < kNoteOpening)
    return line.substr(0, kNoteOpeningMax);
  return common::Trim(line.substr(0, space));
}

using TextKind = PrivacyFinding::Kind;

// Calls each(rin, living, kind, text) for every text of the tree's people that the audit
// compares, trimmed and not empty (see PrivacyAudit): IndiTbl once (names, dates, places,
// occupation), the marriage dates and places of FamTbl, each once for every living spouse, or
// once as published (under the husband's RIN, else the wife's) when neither spouse is living,
// and the opening words of each line of NotesTbl's notes.
void ForEachText(db::Tree& tree, const Living& living,
                 const std::function<void(long long, bool, TextKind, const std::string&)>& each) {
  std::string text;
  db::ScanNamesAndDates(*tree.Db, [&](const db::NamesAndDatesRow& person) {
    long long rin = person.Rin;
    bool isLiving = living.Contains(rin);
    std::string_view given = common::Trim(person.GivenNames);
    std::string_view surname = common::Trim(person.Surname);
    if (!given.empty() && !surname.empty() && !isLiving) {
      // A published person's given names stand alone too (GENDEX, the search files, the
      // register's sentences): a living person's name that is only those words is no detail.
      text.assign(given);
      each(rin, false, TextKind::OneName, text);
    }
    if (!given.empty()) {
      text.assign(given);
      if (!surname.empty()) text.append(" ").append(surname);
      each(rin, isLiving, surname.empty() ? TextKind::OneName : TextKind::Name, text);
      if (!surname.empty()) {
        text.assign(surname).append(", ").append(given);
        each(rin, isLiving, TextKind::Name, text);
      }
    }
    for (std::string_view stored : person.Dates) {
      std::string_view date = common::Trim(stored);
      if (date.empty()) continue;
      // A bare year is no detail of one person: notes and other people's years hold years.
      if (isLiving && date.find_first_not_of("0123456789") == std::string_view::npos) continue;
      text.assign(date);
      each(rin, isLiving, TextKind::Date, text);
      // The pages show a published person's years ("1890-1956") and a surname's range of
      // them: a living person's date that is a bare year cannot be told from those.
      if (int year = common::DateYear(date); !isLiving && year > 0) {
        each(rin, false, TextKind::Date, std::to_string(year));
      }
    }
    for (std::string_view stored : person.Places) {
      if (std::string_view place = common::Trim(stored); !place.empty()) {
        text.assign(place);
        each(rin, isLiving, TextKind::Place, text);
      }
    }
    if (std::string_view occupation = common::Trim(person.Occu); !occupation.empty()) {
      text.assign(occupation);
      each(rin, isLiving, TextKind::Occupation, text);
    }
  });

  db::ScanMarriageDates(*tree.Db, [&](const db::MarriageRow& family) {
    long long husb = family.Husb.value_or(0);
    long long wife = family.Wife.value_or(0);
    bool husbLiving = family.Husb && living.Contains(husb);
    bool wifeLiving = family.Wife && living.Contains(wife);
    for (auto [stored, kind] : {std::pair{family.MarrDate, TextKind::Date},
                                std::pair{family.MarrPlac, TextKind::Place}}) {
      text.assign(common::Trim(stored));
      if (text.empty()) continue;
      if (husbLiving) each(husb, true, kind, text);
      if (wifeLiving) each(wife, true, kind, text);
      if (!husbLiving && !wifeLiving) each(husb != 0 ? husb : wife, false, kind, text);
    }
  });

  db::ScanNotes(*tree.Db, [&](const db::NotesTblRow& note) {
    const bool isLiving = living.Contains(note.Rin);
    std::string_view rest = note.Notes;
    while (!rest.empty()) {
      std::size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      if (std::string_view opening = NoteOpening(line); !opening.empty()) {
        text.assign(opening);
        each(note.Rin, isLiving, TextKind::Note, text);
      }
    }
  });
}

}  // namespace

// ---- Living ----

Living::Living(std::vector<long long> rins) : rins_(std::move(rins)) {
  std::sort(rins_.begin(), rins_.end());
  rins_.erase(std::unique(rins_.begin(), rins_.end()), rins_.end());
}

bool Living::Contains(long long rin) const {
  return std::binary_search(rins_.begin(), rins_.end(), rin);
}

int LatestYear(std::string_view date) {
  int latest = 0;
  std::size_t i = 0;
  while (i < date.size()) {
    if (!IsDigit(date[i])) {
      ++i;
      continue;
    }
    int number = 0;
    std::size_t start = i;
    for (; i < date.size() && IsDigit(date[i]); ++i) {
      if (i - start < 4) number = number * 10 + (date[i] - '0');
    }
    std::size_t digits = i - start;
    if (digits == 3 || digits == 4) latest = std::max(latest, number);
  }
  return latest;
}

// The year of the commonest dates, read without the full parser (which a million people's
// dates would keep busy for seconds): [ABT|CAL|EST] [day] [month] year, a Gregorian year of
// three or four digits; 0 for any other text.
int PlainYear(std::string_view date) {
  static constexpr std::string_view kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  static constexpr std::string_view kApproximate[] = {"ABT", "CAL", "EST"};
  std::string_view words[4];
  std::size_t count = 0;
  for (std::size_t i = 0; i < date.size();) {
    if (date[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = date.find(' ', i);
    if (end == std::string_view::npos) end = date.size();
    if (count == std::size(words)) return 0;
    words[count++] = date.substr(i, end - i);
    i = end;
  }
  if (count == 0) return 0;
  auto allDigits = [](std::string_view word) {
    return std::all_of(word.begin(), word.end(), IsDigit);
  };
  auto upper = [](std::string_view word) {
    std::string up(word);
    for (char& c : up) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return up;
  };
  auto among = [&](std::string_view word, const auto& list) {
    const std::string up = upper(word);
    return std::find(std::begin(list), std::end(list), up) != std::end(list);
  };
  const std::string_view year = words[count - 1];
  if (year.size() < 3 || year.size() > 4 || !allDigits(year) || year[0] == '0') return 0;
  std::size_t at = 0;
  if (at < count - 1 && among(words[at], kApproximate)) ++at;
  if (at < count - 1 && words[at].size() <= 2 && allDigits(words[at])) ++at;
  if (at < count - 1 && among(words[at], kMonths)) ++at;
  if (at != count - 1) return 0;
  int value = 0;
  for (char c : year) value = value * 10 + (c - '0');
  return value;
}

std::optional<int> LatestBirthYear(std::string_view date) {
  date = common::Trim(date);
  if (date.empty()) return std::nullopt;
  if (int year = PlainYear(date); year != 0) return year;
  const common::GedDate parsed = common::ParseGedDate(date);
  if (parsed.IsValid()) return parsed.LatestYear();  // none for AFT, FROM and a phrase
  // A text the grammar does not read ("abt. 1850", "1850?"): its latest year, unless it speaks
  // of a time after one ("after 1920", "from 1920"), which has no later bound.
  const std::string folded = Folded(date);
  for (std::string_view open : {"aft", "from", ">"}) {
    if (folded.find(open) != std::string::npos) return std::nullopt;
  }
  if (int year = LatestYear(date); year != 0) return year;
  return std::nullopt;
}

Living FindLiving(db::Tree& tree, int runYear) {
  // Every person, sorted by RIN: the latest year their own record lets them be born in (the
  // earliest of the later bounds of their dated events), and whether the record says they died.
  // Each table is read in its stored order, which is faster than along an index; the sorting
  // is done here.
  struct Someone {
    long long rin = 0;
    int own = kUnknownYear;    // from their own dated events
    int bound = kUnknownYear;  // with the evidence of their relatives
    int bornAfter = 0;         // the latest year their own birth or christening cannot precede
    bool died = false;
    bool operator<(const Someone& other) const { return rin < other.rin; }
  };
  auto lower = [](int& bound, std::string_view date) {
    if (std::optional<int> year = LatestBirthYear(date)) bound = std::min(bound, *year);
  };
  // A birth or christening of their own that cannot lie before a year: a record that dates a
  // person's birth within the living years outweighs what relatives' dates suggest (a tree
  // that gives a young person a parent born two centuries ago has an error, and the person
  // stays withheld).
  auto raise = [](int& after, std::string_view date) {
    const common::GedDate parsed = common::ParseGedDate(common::Trim(date));
    if (!parsed.IsValid()) return;
    if (std::optional<int> year = parsed.EarliestYear()) after = std::max(after, *year);
  };
  std::vector<Someone> people;
  db::ScanLives(*tree.Db, [&](const db::LifeRow& row) {
    Someone p{.rin = row.Rin, .died = row.Died};
    for (std::string_view date :
         {row.BirtDate, row.BapmDate, row.AdopDate, row.DeatDate, row.BuriDate}) {
      lower(p.own, date);
    }
    raise(p.bornAfter, row.BirtDate);
    raise(p.bornAfter, row.BapmDate);
    people.push_back(p);
  });
  std::sort(people.begin(), people.end());
  auto find = [&](long long rin) -> Someone* {
    auto it = std::lower_bound(people.begin(), people.end(), Someone{.rin = rin});
    return it != people.end() && it->rin == rin ? &*it : nullptr;
  };

  // The spouses of each family by MRIN (a family's MRIN may be given to more than one row).
  struct Family {
    long long mrin = 0;
    Someone* husb = nullptr;
    Someone* wife = nullptr;
    int children = kUnknownYear;  // the earliest own year among the children
    bool operator<(const Family& other) const { return mrin < other.mrin; }
  };
  std::vector<Family> families;
  db::ScanSpouses(*tree.Db, [&](const db::SpousesRow& row) {
    Family f{.mrin = row.Mrin};
    if (row.Husb) f.husb = find(*row.Husb);
    if (row.Wife) f.wife = find(*row.Wife);
    families.push_back(f);
  });
  std::sort(families.begin(), families.end());
  auto eachFamily = [&](long long mrin, auto&& visit) {
    auto [begin, end] = std::equal_range(families.begin(), families.end(), Family{.mrin = mrin});
    for (auto f = begin; f != end; ++f) visit(*f);
  };
  // A family's dated event (a marriage, a divorce) is one of each spouse's own.
  auto familyEvent = [&](long long mrin, std::string_view date) {
    std::optional<int> year = LatestBirthYear(date);
    if (!year) return;
    eachFamily(mrin, [&](const Family& f) {
      for (Someone* spouse : {f.husb, f.wife}) {
        if (spouse != nullptr) spouse->own = std::min(spouse->own, *year);
      }
    });
  };

  // The whole record: every dated fact, every death, burial and cremation.
  db::ScanFactDates(*tree.Db, [&](const db::FactDateRow& row) {
    if (row.OnFamily) {
      familyEvent(row.Rin, row.Date);
      return;
    }
    Someone* p = find(row.Rin);
    if (p == nullptr) return;
    if (row.Tag == "DEAT" || row.Tag == "BURI" || row.Tag == "CREM") p->died = true;
    if (row.Tag == "BIRT" || row.Tag == "CHR" || row.Tag == "BAPM") raise(p->bornAfter, row.Date);
    lower(p->own, row.Date);
  });
  // FamTbl's marriage date (a tree made before the whole record was kept has no Fact table).
  db::ScanMarriageDates(*tree.Db, [&](const db::MarriageRow& row) {
    std::optional<int> year = LatestBirthYear(row.MarrDate);
    if (!year) return;
    for (const std::optional<long long>& rin : {row.Husb, row.Wife}) {
      if (Someone* spouse = rin ? find(*rin) : nullptr) spouse->own = std::min(spouse->own, *year);
    }
  });

  // The relatives' evidence, from their own years only (never from what their relatives
  // prove in turn, so that no chain of guesses reaches far): parents, children, spouses and
  // brothers and sisters.
  for (Someone& p : people) p.bound = p.own;
  auto shifted = [](int year, int by) { return year == kUnknownYear ? year : year + by; };
  auto lowerBy = [&](Someone* p, int year, int by) {
    if (p != nullptr) p->bound = std::min(p->bound, shifted(year, by));
  };
  for (Family& f : families) {
    if (f.husb != nullptr && f.wife != nullptr) {
      lowerBy(f.husb, f.wife->own, kSpouseGap);
      lowerBy(f.wife, f.husb->own, kSpouseGap);
    }
  }
  std::vector<std::pair<Family*, Someone*>> children;
  db::ScanChildren(*tree.Db, [&](const db::ChildRow& row) {
    Someone* child = find(row.Rin);
    if (child == nullptr) return;
    eachFamily(row.Mrin, [&](Family& f) {
      f.children = std::min(f.children, child->own);
      children.emplace_back(&f, child);
      for (Someone* parent : {f.husb, f.wife}) {
        if (parent == nullptr || parent == child) continue;
        lowerBy(child, parent->own, kParentGap);
        lowerBy(parent, child->own, -kChildGap);
      }
    });
  });
  for (const auto& [family, child] : children) lowerBy(child, family->children, kSiblingGap);

  std::vector<long long> living;
  for (const Someone& p : people) {
    if (!p.died && (p.bound == kUnknownYear || runYear - p.bound <= kOwnYears ||
                    (p.bornAfter != 0 && runYear - p.bornAfter <= kOwnYears))) {
      living.push_back(p.rin);
    }
  }
  return Living(std::move(living));
}

// Aho-Corasick over folded bytes. The bytes that occur in no pattern are one class (0), which
// always leads back to the root; the others are numbered in byte order. The trie's nodes are
// numbered breadth-first, so the children of a node are consecutive and sorted by class, and a
// node's failure link points to a lower number. The first nodes (the root and the shallow ones,
// which the search passes through most) have a full row of transitions; the others look their
// children up and follow their failure links. A node's `dict` is the nearest node along its
// failure links that ends a pattern.
class PrivacyAudit::Automaton {
 public:
  struct Pattern {
    std::string text;  // folded
    long long rin = 0;
    bool published = false;
    PrivacyFinding::Kind kind = PrivacyFinding::Kind::Name;
    long long sharedWith = 0;  // a published person with the same name
    // A withheld text that is a published one too (a shared name): it holds the withheld texts
    // within it, as a published text does.
    bool covers = false;
  };

  explicit Automaton(std::vector<Pattern> patterns) : patterns_(std::move(patterns)) {
    // Sorted by text; of equal texts a published one is kept.
    std::sort(patterns_.begin(), patterns_.end(), [](const Pattern& a, const Pattern& b) {
      return a.text != b.text ? a.text < b.text : a.published > b.published;
    });
    patterns_.erase(
        std::unique(patterns_.begin(), patterns_.end(),
                    [](const Pattern& a, const Pattern& b) { return a.text == b.text; }),
        patterns_.end());
    for (const Pattern& p : patterns_) {
      longest_ = std::max(longest_, p.text.size());
      if (p.published || p.covers) longestPublished_ = std::max(longestPublished_, p.text.size());
      if (!p.published) ++withheld_;
    }
    NumberClasses();
    BuildTrie();
    LinkFailures();
  }

  const Pattern& At(std::uint32_t pattern) const { return patterns_[pattern]; }
  std::size_t Withheld() const { return withheld_; }
  std::size_t LongestPublished() const { return longestPublished_; }
  // The longest text of all.
  std::size_t Longest() const { return longest_; }

  // Calls onMatch(pattern, end) for every pattern found in `text`, in the order of the ends
  // (end: the offset just past the match); stops when onMatch returns true, and returns whether
  // it did.
  template <typename OnMatch>
  bool Find(std::string_view text, OnMatch&& onMatch) const {
    const std::uint8_t* classOf = class_.data();
    const std::uint8_t* ends = ends_.data();
    std::uint32_t state = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      std::uint8_t k = classOf[static_cast<unsigned char>(text[i])];
      if (k == 0) {
        state = 0;
        continue;
      }
      state = Next(state, k);
      if (!ends[state]) continue;
      for (std::uint32_t o = out_[state] >= 0 ? state : dict_[state]; o != 0; o = dict_[o]) {
        if (onMatch(static_cast<std::uint32_t>(out_[o]), i + 1)) return true;
      }
    }
    return false;
  }

 private:
  // The full rows take at most this, so that they stay in the processor's cache.
  static constexpr std::size_t kDenseBytes = 512 << 10;

  void NumberClasses() {
    class_.fill(0);
    std::array<bool, 256> used{};
    for (const Pattern& p : patterns_) {
      for (char c : p.text) used[static_cast<unsigned char>(c)] = true;
    }
    classes_ = 1;
    for (std::size_t b = 0; b < 256; ++b) {
      if (used[b]) class_[b] = static_cast<std::uint8_t>(classes_++);
    }
    // The same class for a letter in either case.
    for (int c = 'A'; c <= 'Z'; ++c)
      class_[static_cast<std::size_t>(c)] = class_[kFold[static_cast<std::size_t>(c)]];
  }

  std::uint32_t AddNode(std::uint8_t label) {
    label_.push_back(label);
    first_.push_back(0);
    count_.push_back(0);
    out_.push_back(-1);
    return static_cast<std::uint32_t>(label_.size() - 1);
  }

  // One level at a time: each node of a level with the patterns [lo, hi) under it.
  void BuildTrie() {
    struct Under {
      std::uint32_t node;
      std::size_t lo, hi;
    };
    AddNode(0);
    std::vector<Under> level{{0, 0, patterns_.size()}};
    std::vector<Under> next;
    for (std::size_t depth = 0; !level.empty(); ++depth) {
      next.clear();
      for (Under u : level) {
        std::size_t lo = u.lo;
        if (lo < u.hi && patterns_[lo].text.size() == depth) out_[u.node] = static_cast<int>(lo++);
        first_[u.node] = static_cast<std::uint32_t>(label_.size());
        while (lo < u.hi) {
          char byte = patterns_[lo].text[depth];
          std::size_t hi = lo + 1;
          while (hi < u.hi && patterns_[hi].text[depth] == byte) ++hi;
          next.push_back({AddNode(class_[static_cast<unsigned char>(byte)]), lo, hi});
          lo = hi;
        }
        count_[u.node] = static_cast<std::uint16_t>(label_.size() - first_[u.node]);
      }
      std::swap(level, next);
    }
  }

  // In node order, which is breadth-first: a node's full row (when it has one) needs the row of
  // its failure link, which is a lower node, and its children's links need its own.
  void LinkFailures() {
    const std::size_t nodes = label_.size();
    fail_.assign(nodes, 0);
    dict_.assign(nodes, 0);
    ends_.assign(nodes, 0);
    denseRows_ = std::max<std::size_t>(1, std::min(nodes, kDenseBytes / (classes_ * 4)));
    dense_.assign(denseRows_ * classes_, 0);
    for (std::uint32_t u = 0; u < nodes; ++u) {
      if (u < denseRows_) {
        std::uint32_t* row = &dense_[u * classes_];
        for (std::uint32_t k = 1; k < classes_; ++k) {
          std::uint32_t child = Child(u, static_cast<std::uint8_t>(k));
          row[k] = child != 0 || u == 0 ? child : dense_[fail_[u] * classes_ + k];
        }
      }
      for (std::uint32_t v = first_[u]; v < first_[u] + count_[u]; ++v) {
        std::uint32_t f = u == 0 ? 0 : Next(fail_[u], label_[v]);
        fail_[v] = f;
        dict_[v] = out_[f] >= 0 ? f : dict_[f];
        ends_[v] = out_[v] >= 0 || dict_[v] != 0;
      }
    }
  }

  std::uint32_t Child(std::uint32_t node, std::uint8_t k) const {
    auto begin = label_.begin() + first_[node];
    auto end = begin + count_[node];
    auto it = std::lower_bound(begin, end, k);
    return it != end && *it == k ? static_cast<std::uint32_t>(it - label_.begin()) : 0;
  }

  std::uint32_t Next(std::uint32_t state, std::uint8_t k) const {
    for (;;) {
      if (state < denseRows_) return dense_[state * classes_ + k];
      if (std::uint32_t child = Child(state, k)) return child;
      state = fail_[state];
    }
  }

  std::vector<Pattern> patterns_;
  std::size_t withheld_ = 0;
  std::size_t longestPublished_ = 0;
  std::size_t longest_ = 0;
  std::array<std::uint8_t, 256> class_{};
  std::uint32_t classes_ = 1;  // with class 0
  std::vector<std::uint8_t> label_;
  std::vector<std::uint32_t> first_;
  std::vector<std::uint16_t> count_;
  std::vector<int> out_;  // the pattern a node ends, or -1
  std::vector<std::uint32_t> fail_;
  std::vector<std::uint32_t> dict_;  // 0: none
  std::vector<std::uint8_t> ends_;   // the node or a node along its failure links ends a pattern
  std::size_t denseRows_ = 1;
  std::vector<std::uint32_t> dense_;
};

// ---- The audit ----

PrivacyAudit::PrivacyAudit(db::Tree& tree, const Living& living) {
  // Pass one: the withheld texts (the living are few: this stays small for any tree).
  std::hash<std::string> hash;
  std::vector<Automaton::Pattern> patterns;
  std::vector<std::size_t> patternHash;  // of the withheld text each pattern is a form of
  std::unordered_set<std::size_t> withheldHashes;
  ForEachText(tree, living,
              [&](long long rin, bool isLiving, TextKind kind, const std::string& text) {
                if (!isLiving || text.size() < kShortest) return;
                const std::string folded = Folded(text);
                const std::size_t h = hash(folded);
                withheldHashes.insert(h);
                for (std::string& form : Forms(folded)) {
                  patterns.push_back({std::move(form), rin, false, kind});
                  patternHash.push_back(h);
                }
              });

  // Pass two, over the published texts: a withheld text that a published person has too is
  // no finding (only those hashes are kept, not every published text's), except a full name,
  // which stays as a warning naming the published person too (the pages may name them).
  std::unordered_map<std::size_t, long long> alsoPublished;  // -> a published name's RIN, or 0
  ForEachText(tree, living,
              [&](long long rin, bool isLiving, TextKind kind, const std::string& text) {
                if (isLiving) return;
                const std::size_t h = hash(Folded(text));
                if (!withheldHashes.contains(h)) return;
                long long& shared = alsoPublished[h];
                if (kind == TextKind::Name && shared == 0) shared = rin;
              });
  // The dates and places of the whole record that the family web site shows of a published
  // person (their other events, the dates of their citations) are published too.
  auto publishedToo = [&](long long rin, std::string_view detail) {
    if (living.Contains(rin)) return;
    const std::string text(common::Trim(detail));
    if (std::size_t h = hash(Folded(text)); withheldHashes.contains(h))
      alsoPublished.try_emplace(h, 0);
  };
  db::ScanPersonDates(*tree.Db, publishedToo);
  db::ScanPersonPlaces(*tree.Db, publishedToo);
  std::vector<Automaton::Pattern> kept;
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    auto shared = alsoPublished.find(patternHash[i]);
    if (shared != alsoPublished.end()) {
      if (patterns[i].kind != TextKind::Name || shared->second == 0) continue;
      patterns[i].sharedWith = shared->second;
      patterns[i].covers = true;
    }
    kept.push_back(std::move(patterns[i]));
  }
  patterns = {};

  // Pass three: the published texts that hold a withheld one, so that a withheld text standing
  // inside one of them is not taken for a finding (a published name the same as a withheld
  // one is no such text: that name is a warning wherever it stands).
  {
    Automaton withheldOnly(kept);
    std::vector<Automaton::Pattern> covering;
    ForEachText(tree, living,
                [&](long long rin, bool isLiving, TextKind kind, const std::string& text) {
                  if (isLiving) return;
                  std::string folded = Folded(text);
                  if (kind == TextKind::Name) {
                    auto shared = alsoPublished.find(hash(folded));
                    if (shared != alsoPublished.end() && shared->second != 0) return;
                  }
                  auto holdsOne = [&](const std::string& form) {
                    return withheldOnly.Find(form, [](std::uint32_t, std::size_t) { return true; });
                  };
                  // Most texts are plain and hold no withheld one: nothing to allocate for them.
                  if (Plain(folded)) {
                    if (holdsOne(folded)) covering.push_back({std::move(folded), rin, true, kind});
                    return;
                  }
                  for (std::string& form : Forms(folded)) {
                    if (holdsOne(form)) {
                      covering.push_back({std::move(form), rin, true, kind});
                    }
                  }
                });
    auto coveringToo = [&](TextKind kind) {
      return [&, kind](long long rin, std::string_view detail) {
        if (living.Contains(rin)) return;
        for (std::string& form : Forms(Folded(common::Trim(detail)))) {
          if (withheldOnly.Find(form, [](std::uint32_t, std::size_t) { return true; })) {
            covering.push_back({std::move(form), rin, true, kind});
          }
        }
      };
    };
    db::ScanPersonDates(*tree.Db, coveringToo(TextKind::Date));
    db::ScanPersonPlaces(*tree.Db, coveringToo(TextKind::Place));
    kept.insert(kept.end(), std::make_move_iterator(covering.begin()),
                std::make_move_iterator(covering.end()));
  }
  automaton_ = std::make_unique<Automaton>(std::move(kept));
}

PrivacyAudit::~PrivacyAudit() = default;

std::size_t PrivacyAudit::Patterns() const { return automaton_->Withheld(); }

bool PrivacyFinding::Warning() const {
  // A place of one word is a country or a town, which titles and other texts hold too.
  const bool oneWord = text.find_first_of(" ,") == std::string::npos;
  return kind == Kind::Date || kind == Kind::OneName || (kind == Kind::Name && sharedWith != 0) ||
         (kind == Kind::Place && oneWord);
}

std::string PrivacyFinding::Describe() const {
  const std::string where = file + ":" + std::to_string(line) + ": \"" + text + "\", ";
  const std::string who = "of living RIN " + std::to_string(rin);
  switch (kind) {
    case Kind::Name:
      if (sharedWith != 0) {
        return where + "the name " + who + ", is also the name of RIN " +
               std::to_string(sharedWith) + ", who is shown";
      }
      return where + "the name " + who;
    case Kind::OneName:
      return where + "the only name " + who + ", stands in the text";
    case Kind::Date:
      return where + "a date " + who + ", stands in another text";
    case Kind::Place:
      return where + "a place " + who + (Warning() ? ", stands in the text" : "");
    case Kind::Occupation:
      return where + "the occupation " + who;
    case Kind::Note:
      return where + "from the note " + who;
  }
  return where;
}

std::optional<PrivacyFinding> PrivacyAudit::Scan(std::string_view fileName,
                                                 std::string_view contents) {
  return ScanPart(fileName, contents, 0, contents.size(), 1);
}

std::optional<PrivacyFinding> PrivacyAudit::ScanPart(std::string_view fileName,
                                                     std::string_view contents,
                                                     std::size_t endsAfter, std::size_t endsBy,
                                                     long long firstLine) {
  const Automaton& automaton = *automaton_;
  // Whether [start, end) lies within a published text written at that place.
  auto covered = [&](std::size_t start, std::size_t end) {
    std::size_t longest = automaton.LongestPublished();
    if (longest <= end - start) return false;
    std::size_t from = end > longest ? end - longest : 0;
    std::size_t to = std::min(contents.size(), start + longest);
    return automaton.Find(contents.substr(from, to - from), [&](std::uint32_t p, std::size_t e) {
      const Automaton::Pattern& pattern = automaton.At(p);
      if (!pattern.published && !pattern.covers) return false;
      std::size_t coverEnd = from + e;
      return pattern.text.size() > end - start && coverEnd >= end &&
             coverEnd - pattern.text.size() <= start;
    });
  };
  // The line of an offset, counted on from the last one asked for (the matches come in order).
  std::size_t countedTo = 0;
  long long line = firstLine;
  auto lineOf = [&](std::size_t offset) {
    if (offset < countedTo) {
      countedTo = 0;
      line = firstLine;
    }
    line += std::count(contents.begin() + static_cast<std::ptrdiff_t>(countedTo),
                       contents.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
    countedTo = offset;
    return line;
  };
  std::optional<PrivacyFinding> finding;
  automaton.Find(contents, [&](std::uint32_t p, std::size_t end) {
    const Automaton::Pattern& pattern = automaton.At(p);
    if (pattern.published) return false;
    if (end <= endsAfter || end > endsBy) return false;  // another part's finding
    std::size_t start = end - pattern.text.size();
    if (start > 0 && WordByte(contents[start]) && WordByte(contents[start - 1])) return false;
    if (end < contents.size() && WordByte(contents[end - 1]) && WordByte(contents[end])) {
      return false;
    }
    if (covered(start, end)) return false;
    PrivacyFinding found{.file = std::string(fileName),
                         .rin = pattern.rin,
                         .text = std::string(contents.substr(start, pattern.text.size())),
                         .kind = pattern.kind,
                         .line = lineOf(start),
                         .sharedWith = pattern.sharedWith};
    if (!found.Warning()) {
      finding = std::move(found);
      return true;
    }
    // A warning once for each withheld text.
    if (warned_.insert(p).second) {
      ++warningCount_;
      if (warnings_.size() < kWarningsKept) warnings_.push_back(std::move(found));
    }
    return false;
  });
  return finding;
}

std::optional<PrivacyFinding> PrivacyAudit::ScanFiles(const std::filesystem::path& folder,
                                                      const std::vector<std::string>& files) {
  return ScanWritten(FolderPages(folder), files);
}

std::optional<PrivacyFinding> PrivacyAudit::ScanWritten(const PageSink& written,
                                                        const std::vector<std::string>& files) {
  // A file comes in parts (see PageSink::ReadBack). Each part is scanned with the end of the
  // part before it (twice the longest text); a text counts in the part where its end lies at
  // least the longest text away from the part's edges (or at the file's own edges), so that its
  // surroundings are there to see.
  const std::size_t margin = automaton_->Longest() + 1;
  std::string buffer;
  for (const std::string& name : files) {
    buffer.clear();
    bool first = true;
    long long line = 1;  // the line the buffer starts on
    std::optional<PrivacyFinding> finding;
    written.ReadBack(name, [&](std::string_view part) {
      if (finding) return;
      buffer.append(part);
      if (buffer.size() <= 2 * margin) return;
      finding = ScanPart(name, buffer, first ? 0 : margin, buffer.size() - margin, line);
      first = false;
      const std::size_t dropped = buffer.size() - 2 * margin;
      line +=
          std::count(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(dropped), '\n');
      buffer.erase(0, dropped);
    });
    if (!finding) finding = ScanPart(name, buffer, first ? 0 : margin, buffer.size(), line);
    ++filesScanned_;
    if (finding) return finding;
  }
  return std::nullopt;
}

std::string PrivacySummary(std::size_t living, std::size_t found, long long files,
                           long long warnings) {
  std::string tail;
  if (warnings > 0) {
    tail = ", " + common::WithThousands(warnings) + (warnings == 1 ? " warning" : " warnings");
  }
  return "privacy: " + common::WithThousands(static_cast<long long>(living)) +
         (living == 1 ? " living person" : " living people") + " withheld, " +
         common::WithThousands(static_cast<long long>(found)) + " found in " +
         common::WithThousands(files) + (files == 1 ? " file" : " files") + tail;
}

}  // namespace kw::report
