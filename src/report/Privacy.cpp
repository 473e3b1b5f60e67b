// Who counts as living, and the audit of written files for details of the living.
#include "report/Privacy.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <fstream>
#include <functional>
#include <utility>

#include "common/Text.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Tree.h"
#include "report/PageFile.h"

namespace kw::report {

using db::detail::Statement;

namespace {

constexpr int kOwnYears = 100;     // born or christened less than this many years before
constexpr int kChildYears = 80;    // or, with no year of their own, a child born this recently
constexpr int kParentYears = 120;  // or a parent
constexpr std::size_t kShortest = 4;  // shorter texts are not checked

constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The place of `rin` in a sorted list, or kNowhere.
std::size_t PlaceOf(const std::vector<long long>& sorted, long long rin) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), rin);
  if (it == sorted.end() || *it != rin) return kNowhere;
  return static_cast<std::size_t>(it - sorted.begin());
}

bool LivingByYears(int runYear, int own, int child, int parent) {
  if (own != 0) return runYear - own < kOwnYears;
  return (child != 0 && runYear - child < kChildYears) ||
         (parent != 0 && runYear - parent < kParentYears);
}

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
// its attributes, and in a JavaScript string; without repeats.
std::vector<std::string> Forms(const std::string& text) {
  std::vector<std::string> forms{text, common::HtmlEscape(text),
                                 common::HtmlEscape(text, true), JsEscaped(text)};
  std::sort(forms.begin(), forms.end());
  forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
  return forms;
}

// Calls each(rin, living, text) for every name and date text of the tree's people, trimmed and
// not empty (see PrivacyAudit): IndiTbl once, then the marriage dates of FamTbl, each once for
// every living spouse, or once as published (under the husband's RIN, else the wife's) when
// neither spouse is living.
void ForEachText(db::Tree& tree, const Living& living,
                 const std::function<void(long long, bool, const std::string&)>& each) {
  sqlite3* handle = tree.Db->Handle();
  Statement people(handle,
                   "SELECT RIN, GivenNames, Surname, BirtDate, BapmDate, DeatDate, BuriDate "
                   "FROM IndiTbl");
  std::string text;
  while (people.Step()) {
    long long rin = people.ColumnInt(0);
    bool isLiving = living.Contains(rin);
    std::string_view given = common::Trim(people.ColumnText(1));
    std::string_view surname = common::Trim(people.ColumnText(2));
    if (!given.empty()) {
      text.assign(given);
      if (!surname.empty()) text.append(" ").append(surname);
      each(rin, isLiving, text);
      if (!surname.empty()) {
        text.assign(surname).append(", ").append(given);
        each(rin, isLiving, text);
      }
    }
    for (int column = 3; column <= 6; ++column) {
      std::string_view date = common::Trim(people.ColumnText(column));
      if (date.empty()) continue;
      text.assign(date);
      each(rin, isLiving, text);
    }
  }

  Statement families(handle,
                     "SELECT Husb, Wife, MarrDate FROM FamTbl "
                     "WHERE trim(coalesce(MarrDate, '')) <> ''");
  while (families.Step()) {
    long long husb = families.ColumnInt(0);
    long long wife = families.ColumnInt(1);
    bool husbLiving = families.ColumnType(0) != SQLITE_NULL && living.Contains(husb);
    bool wifeLiving = families.ColumnType(1) != SQLITE_NULL && living.Contains(wife);
    text.assign(common::Trim(families.ColumnText(2)));
    if (husbLiving) each(husb, true, text);
    if (wifeLiving) each(wife, true, text);
    if (!husbLiving && !wifeLiving) each(husb != 0 ? husb : wife, false, text);
  }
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

int CurrentYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

Living FindLiving(db::Tree& tree, int runYear) {
  sqlite3* handle = tree.Db->Handle();
  // Every person in RIN order: their own year and whether the tree says they died.
  std::vector<long long> rins;
  std::vector<int> own;
  std::vector<bool> died;
  {
    Statement people(handle,
                     "SELECT RIN, BirtDate, BapmDate, "
                     "trim(coalesce(DeatDate, '')) || trim(coalesce(DeatPlac, '')) || "
                     "trim(coalesce(DeatAge, '')) || trim(coalesce(BuriDate, '')) || "
                     "trim(coalesce(BuriPlac, '')) <> '' "
                     "FROM IndiTbl WHERE RIN IS NOT NULL ORDER BY RIN");
    while (people.Step()) {
      rins.push_back(people.ColumnInt(0));
      own.push_back(std::max(LatestYear(people.ColumnText(1)), LatestYear(people.ColumnText(2))));
      died.push_back(people.ColumnInt(3) != 0);
    }
  }

  // The latest year among each person's children and among their parents.
  std::vector<int> childYear(rins.size(), 0);
  std::vector<int> parentYear(rins.size(), 0);
  {
    Statement links(handle,
                    "SELECT c.RIN, f.Husb, f.Wife FROM ChildTbl AS c "
                    "JOIN FamTbl AS f ON f.MRIN = c.MRIN WHERE c.RIN IS NOT NULL");
    while (links.Step()) {
      std::size_t child = PlaceOf(rins, links.ColumnInt(0));
      int year = child == kNowhere ? 0 : own[child];
      for (int column : {1, 2}) {
        if (links.ColumnType(column) == SQLITE_NULL) continue;
        std::size_t parent = PlaceOf(rins, links.ColumnInt(column));
        if (parent == kNowhere || parent == child) continue;
        childYear[parent] = std::max(childYear[parent], year);
        if (child != kNowhere) parentYear[child] = std::max(parentYear[child], own[parent]);
      }
    }
  }

  std::vector<long long> living;
  for (std::size_t i = 0; i < rins.size(); ++i) {
    if (!died[i] && LivingByYears(runYear, own[i], childYear[i], parentYear[i])) {
      living.push_back(rins[i]);
    }
  }
  return Living(std::move(living));
}

// ---- The automaton ----

// Aho-Corasick over folded bytes. The trie's nodes are numbered breadth-first within each
// parent, so the children of a node are consecutive and sorted by byte; the root's are found by
// a table. A node's `dict` is the nearest node along its failure links that ends a pattern.
class PrivacyAudit::Automaton {
 public:
  struct Pattern {
    std::string text;  // folded
    long long rin = 0;
    bool published = false;
  };

  explicit Automaton(std::vector<Pattern> patterns) : patterns_(std::move(patterns)) {
    // Sorted by text; of equal texts a published one is kept.
    std::sort(patterns_.begin(), patterns_.end(), [](const Pattern& a, const Pattern& b) {
      return a.text != b.text ? a.text < b.text : a.published > b.published;
    });
    patterns_.erase(std::unique(patterns_.begin(), patterns_.end(),
                                [](const Pattern& a, const Pattern& b) { return a.text == b.text; }),
                    patterns_.end());
    for (const Pattern& p : patterns_) {
      if (p.published) {
        longestPublished_ = std::max(longestPublished_, p.text.size());
      } else {
        ++withheld_;
      }
    }
    BuildTrie();
    LinkFailures();
  }

  const Pattern& At(std::uint32_t pattern) const { return patterns_[pattern]; }
  std::size_t Withheld() const { return withheld_; }
  std::size_t LongestPublished() const { return longestPublished_; }

  // Calls onMatch(pattern, end) for every pattern found in `text`, in the order of the ends
  // (end: the offset just past the match); stops when onMatch returns true, and returns whether
  // it did.
  template <typename OnMatch>
  bool Find(std::string_view text, OnMatch&& onMatch) const {
    std::uint32_t state = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      state = Next(state, kFold[static_cast<unsigned char>(text[i])]);
      for (std::uint32_t o = out_[state] >= 0 ? state : dict_[state]; o != 0; o = dict_[o]) {
        if (onMatch(static_cast<std::uint32_t>(out_[o]), i + 1)) return true;
      }
    }
    return false;
  }

 private:
  std::uint32_t AddNode(unsigned char label) {
    label_.push_back(label);
    first_.push_back(0);
    count_.push_back(0);
    out_.push_back(-1);
    return static_cast<std::uint32_t>(label_.size() - 1);
  }

  void BuildTrie() {
    AddNode(0);
    // The nodes still to fill: the node, its patterns [lo, hi) and its depth.
    struct Pending {
      std::uint32_t node;
      std::size_t lo, hi, depth;
    };
    std::vector<Pending> pending{{0, 0, patterns_.size(), 0}};
    while (!pending.empty()) {
      Pending p = pending.back();
      pending.pop_back();
      std::size_t lo = p.lo;
      if (lo < p.hi && patterns_[lo].text.size() == p.depth) out_[p.node] = static_cast<int>(lo++);
      first_[p.node] = static_cast<std::uint32_t>(label_.size());
      while (lo < p.hi) {
        auto byte = static_cast<unsigned char>(patterns_[lo].text[p.depth]);
        std::size_t hi = lo + 1;
        while (hi < p.hi && static_cast<unsigned char>(patterns_[hi].text[p.depth]) == byte) ++hi;
        pending.push_back({AddNode(byte), lo, hi, p.depth + 1});
        lo = hi;
      }
      count_[p.node] = static_cast<std::uint16_t>(label_.size() - first_[p.node]);
    }
  }

  void LinkFailures() {
    fail_.assign(label_.size(), 0);
    dict_.assign(label_.size(), 0);
    root_.fill(0);
    std::vector<std::uint32_t> order;
    order.reserve(label_.size());
    for (std::uint32_t c = first_[0]; c < first_[0] + count_[0]; ++c) {
      root_[label_[c]] = c;
      order.push_back(c);
    }
    for (std::size_t q = 0; q < order.size(); ++q) {
      std::uint32_t u = order[q];
      for (std::uint32_t v = first_[u]; v < first_[u] + count_[u]; ++v) {
        std::uint32_t f = Next(fail_[u], label_[v]);
        fail_[v] = f;
        dict_[v] = out_[f] >= 0 ? f : dict_[f];
        order.push_back(v);
      }
    }
  }

  std::uint32_t Child(std::uint32_t node, unsigned char byte) const {
    auto begin = label_.begin() + first_[node];
    auto end = begin + count_[node];
    auto it = std::lower_bound(begin, end, byte);
    return it != end && *it == byte ? static_cast<std::uint32_t>(it - label_.begin()) : 0;
  }

  std::uint32_t Next(std::uint32_t state, unsigned char byte) const {
    while (state != 0) {
      if (std::uint32_t next = Child(state, byte)) return next;
      state = fail_[state];
    }
    return root_[byte];
  }

  std::vector<Pattern> patterns_;
  std::size_t withheld_ = 0;
  std::size_t longestPublished_ = 0;
  std::vector<unsigned char> label_;
  std::vector<std::uint32_t> first_;
  std::vector<std::uint16_t> count_;
  std::vector<int> out_;  // the pattern a node ends, or -1
  std::vector<std::uint32_t> fail_;
  std::vector<std::uint32_t> dict_;  // 0: none
  std::array<std::uint32_t, 256> root_{};
};

// ---- The audit ----

PrivacyAudit::PrivacyAudit(db::Tree& tree, const Living& living) {
  // Pass one: the withheld texts, and the published ones by hash.
  std::vector<std::pair<std::string, long long>> withheld;
  std::vector<std::size_t> published;
  std::hash<std::string> hash;
  ForEachText(tree, living, [&](long long rin, bool isLiving, const std::string& text) {
    if (isLiving) {
      if (text.size() >= kShortest) withheld.emplace_back(Folded(text), rin);
    } else {
      published.push_back(hash(Folded(text)));
    }
  });
  std::sort(published.begin(), published.end());
  auto isPublished = [&](const std::string& folded) {
    return std::binary_search(published.begin(), published.end(), hash(folded));
  };

  std::vector<Automaton::Pattern> patterns;
  for (const auto& [text, rin] : withheld) {
    if (isPublished(text)) continue;
    for (std::string& form : Forms(text)) patterns.push_back({std::move(form), rin, false});
  }
  withheld.clear();
  withheld.shrink_to_fit();
  published.clear();
  published.shrink_to_fit();

  // Pass two: the published texts that hold a withheld one, so that a withheld text standing
  // inside one of them is not taken for a finding.
  {
    Automaton withheldOnly(patterns);
    std::vector<Automaton::Pattern> covering;
    ForEachText(tree, living, [&](long long rin, bool isLiving, const std::string& text) {
      if (isLiving) return;
      for (std::string& form : Forms(Folded(text))) {
        if (withheldOnly.Find(form, [](std::uint32_t, std::size_t) { return true; })) {
          covering.push_back({std::move(form), rin, true});
        }
      }
    });
    patterns.insert(patterns.end(), std::make_move_iterator(covering.begin()),
                    std::make_move_iterator(covering.end()));
  }
  automaton_ = std::make_unique<Automaton>(std::move(patterns));
}

PrivacyAudit::~PrivacyAudit() = default;

std::size_t PrivacyAudit::Patterns() const { return automaton_->Withheld(); }

std::optional<PrivacyFinding> PrivacyAudit::Scan(std::string_view fileName,
                                                 std::string_view contents) const {
  const Automaton& automaton = *automaton_;
  // Whether [start, end) lies within a published text written at that place.
  auto covered = [&](std::size_t start, std::size_t end) {
    std::size_t longest = automaton.LongestPublished();
    if (longest <= end - start) return false;
    std::size_t from = end > longest ? end - longest : 0;
    std::size_t to = std::min(contents.size(), start + longest);
    return automaton.Find(contents.substr(from, to - from), [&](std::uint32_t p, std::size_t e) {
      const Automaton::Pattern& pattern = automaton.At(p);
      if (!pattern.published) return false;
      std::size_t coverEnd = from + e;
      return coverEnd >= end && coverEnd - pattern.text.size() <= start;
    });
  };
  std::optional<PrivacyFinding> finding;
  automaton.Find(contents, [&](std::uint32_t p, std::size_t end) {
    const Automaton::Pattern& pattern = automaton.At(p);
    if (pattern.published) return false;
    std::size_t start = end - pattern.text.size();
    if (start > 0 && WordByte(contents[start]) && WordByte(contents[start - 1])) return false;
    if (end < contents.size() && WordByte(contents[end - 1]) && WordByte(contents[end])) {
      return false;
    }
    if (covered(start, end)) return false;
    finding = PrivacyFinding{std::string(fileName), pattern.rin,
                             std::string(contents.substr(start, pattern.text.size()))};
    return true;
  });
  return finding;
}

std::optional<PrivacyFinding> PrivacyAudit::ScanFiles(const std::filesystem::path& folder,
                                                      const std::vector<std::string>& files) {
  std::string contents;
  for (const std::string& name : files) {
    std::filesystem::path path = folder / name;
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    if (!in || error) throw PageError("Cannot read the written file " + path.string());
    contents.resize(static_cast<std::size_t>(size));
    if (!in.read(contents.data(), static_cast<std::streamsize>(size))) {
      throw PageError("Cannot read the written file " + path.string());
    }
    ++filesScanned_;
    if (auto finding = Scan(name, contents)) return finding;
  }
  return std::nullopt;
}

std::string PrivacySummary(std::size_t living, std::size_t found, long long files) {
  return "privacy: " + common::WithThousands(static_cast<long long>(living)) +
         (living == 1 ? " living person" : " living people") + " withheld, " +
         common::WithThousands(static_cast<long long>(found)) + " found in " +
         common::WithThousands(files) + (files == 1 ? " file" : " files");
}

}  // namespace kw::report
