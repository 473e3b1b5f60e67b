// Who counts as living, and the audit of written files for details of the living.
#include "report/Privacy.h"

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_set>
#include <utility>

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

constexpr int kOwnYears = 100;        // born or christened less than this many years before
constexpr int kChildYears = 80;       // or, with no year of their own, a child born this recently
constexpr int kParentYears = 120;     // or a parent
constexpr std::size_t kShortest = 4;  // shorter texts are not checked

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
// its attributes, in a JavaScript string, and in a row of the search files; without repeats.
std::vector<std::string> Forms(const std::string& text) {
  // Plain ASCII without the characters any of them escapes stands as it is everywhere.
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x7F && std::string_view("&<>\"'\\").find(c) == std::string_view::npos;
  });
  if (plain) return {text};
  std::vector<std::string> forms{text, common::HtmlEscape(text), common::HtmlEscape(text, true),
                                 JsEscaped(text), SearchFileText(text)};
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
      each(rin, false, text);
    }
    if (!given.empty()) {
      text.assign(given);
      if (!surname.empty()) text.append(" ").append(surname);
      each(rin, isLiving, text);
      if (!surname.empty()) {
        text.assign(surname).append(", ").append(given);
        each(rin, isLiving, text);
      }
    }
    for (std::string_view stored : person.Dates) {
      std::string_view date = common::Trim(stored);
      if (date.empty()) continue;
      // A bare year is no detail of one person: notes and other people's years hold years.
      if (isLiving && date.find_first_not_of("0123456789") == std::string_view::npos) continue;
      text.assign(date);
      each(rin, isLiving, text);
      // The pages show a published person's years ("1890-1956") and a surname's range of
      // them: a living person's date that is a bare year cannot be told from those.
      if (int year = common::DateYear(date); !isLiving && year > 0) {
        each(rin, false, std::to_string(year));
      }
    }
  });

  db::ScanMarriageDates(*tree.Db, [&](const db::MarriageRow& family) {
    long long husb = family.Husb.value_or(0);
    long long wife = family.Wife.value_or(0);
    bool husbLiving = family.Husb && living.Contains(husb);
    bool wifeLiving = family.Wife && living.Contains(wife);
    text.assign(common::Trim(family.MarrDate));
    if (husbLiving) each(husb, true, text);
    if (wifeLiving) each(wife, true, text);
    if (!husbLiving && !wifeLiving) each(husb != 0 ? husb : wife, false, text);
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

Living FindLiving(db::Tree& tree, int runYear) {
  // Every person, sorted by RIN: their own year, whether the tree says they died, and the
  // latest year among their children and among their parents. Each table is read in its
  // stored order, which is faster than along an index; the sorting is done here.
  struct Someone {
    long long rin = 0;
    int own = 0;
    int child = 0;
    int parent = 0;
    bool died = false;
    bool operator<(const Someone& other) const { return rin < other.rin; }
  };
  std::vector<Someone> people;
  db::ScanLives(*tree.Db, [&](const db::LifeRow& row) {
    people.push_back({.rin = row.Rin,
                      .own = std::max(LatestYear(row.BirtDate), LatestYear(row.BapmDate)),
                      .died = row.Died});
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
    bool operator<(const Family& other) const { return mrin < other.mrin; }
  };
  std::vector<Family> families;
  db::ScanSpouses(*tree.Db, [&](const db::SpousesRow& row) {
    Family f{.mrin = row.Mrin};
    if (row.Husb) f.husb = find(*row.Husb);
    if (row.Wife) f.wife = find(*row.Wife);
    if (f.husb != nullptr || f.wife != nullptr) families.push_back(f);
  });
  std::sort(families.begin(), families.end());

  db::ScanChildren(*tree.Db, [&](const db::ChildRow& row) {
    Someone* child = find(row.Rin);
    auto [begin, end] =
        std::equal_range(families.begin(), families.end(), Family{.mrin = row.Mrin});
    for (auto f = begin; f != end; ++f) {
      for (Someone* parent : {f->husb, f->wife}) {
        if (parent == nullptr || parent == child) continue;
        if (child != nullptr) {
          parent->child = std::max(parent->child, child->own);
          child->parent = std::max(child->parent, parent->own);
        }
      }
    }
  });

  std::vector<long long> living;
  for (const Someone& p : people) {
    if (!p.died && LivingByYears(runYear, p.own, p.child, p.parent)) living.push_back(p.rin);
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
      if (p.published) {
        longestPublished_ = std::max(longestPublished_, p.text.size());
      } else {
        ++withheld_;
      }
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
  ForEachText(tree, living, [&](long long rin, bool isLiving, const std::string& text) {
    if (!isLiving || text.size() < kShortest) return;
    const std::string folded = Folded(text);
    const std::size_t h = hash(folded);
    withheldHashes.insert(h);
    for (std::string& form : Forms(folded)) {
      patterns.push_back({std::move(form), rin, false});
      patternHash.push_back(h);
    }
  });

  // Pass two, over the published texts: a withheld text that a published person has too is
  // no finding (only those hashes are kept, not every published text's).
  std::unordered_set<std::size_t> alsoPublished;
  ForEachText(tree, living, [&](long long, bool isLiving, const std::string& text) {
    if (isLiving) return;
    if (std::size_t h = hash(Folded(text)); withheldHashes.contains(h)) alsoPublished.insert(h);
  });
  // The dates of the whole record that the family web site shows of a published person (their
  // other events, the dates of their citations) are published too.
  db::ScanPersonDates(*tree.Db, [&](long long rin, std::string_view date) {
    if (living.Contains(rin)) return;
    const std::string text(common::Trim(date));
    if (std::size_t h = hash(Folded(text)); withheldHashes.contains(h)) alsoPublished.insert(h);
  });
  std::vector<Automaton::Pattern> kept;
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    if (!alsoPublished.contains(patternHash[i])) kept.push_back(std::move(patterns[i]));
  }
  patterns = {};

  // Pass three: the published texts that hold a withheld one, so that a withheld text standing
  // inside one of them is not taken for a finding.
  {
    Automaton withheldOnly(kept);
    std::vector<Automaton::Pattern> covering;
    ForEachText(tree, living, [&](long long rin, bool isLiving, const std::string& text) {
      if (isLiving) return;
      for (std::string& form : Forms(Folded(text))) {
        if (withheldOnly.Find(form, [](std::uint32_t, std::size_t) { return true; })) {
          covering.push_back({std::move(form), rin, true});
        }
      }
    });
    db::ScanPersonDates(*tree.Db, [&](long long rin, std::string_view date) {
      if (living.Contains(rin)) return;
      for (std::string& form : Forms(Folded(common::Trim(date)))) {
        if (withheldOnly.Find(form, [](std::uint32_t, std::size_t) { return true; })) {
          covering.push_back({std::move(form), rin, true});
        }
      }
    });
    kept.insert(kept.end(), std::make_move_iterator(covering.begin()),
                std::make_move_iterator(covering.end()));
  }
  automaton_ = std::make_unique<Automaton>(std::move(kept));
}

PrivacyAudit::~PrivacyAudit() = default;

std::size_t PrivacyAudit::Patterns() const { return automaton_->Withheld(); }

std::optional<PrivacyFinding> PrivacyAudit::Scan(std::string_view fileName,
                                                 std::string_view contents) const {
  return ScanPart(fileName, contents, 0, contents.size());
}

std::optional<PrivacyFinding> PrivacyAudit::ScanPart(std::string_view fileName,
                                                     std::string_view contents,
                                                     std::size_t endsAfter,
                                                     std::size_t endsBy) const {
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
    if (end <= endsAfter || end > endsBy) return false;  // another part's finding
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
    std::optional<PrivacyFinding> finding;
    written.ReadBack(name, [&](std::string_view part) {
      if (finding) return;
      buffer.append(part);
      if (buffer.size() <= 2 * margin) return;
      finding = ScanPart(name, buffer, first ? 0 : margin, buffer.size() - margin);
      first = false;
      buffer.erase(0, buffer.size() - 2 * margin);
    });
    if (!finding) finding = ScanPart(name, buffer, first ? 0 : margin, buffer.size());
    ++filesScanned_;
    if (finding) return finding;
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
