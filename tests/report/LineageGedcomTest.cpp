// The lineage reports on the real GEDCOM files beside the repository (../shared/gedcom),
// imported with the program's own import: from the individuals with the most descendants and
// the most ancestors each report completes, every link lands on a page and anchor that exist,
// and no page has a blank line. Queen.ged, whose royal lines reach the same people billions of
// times, is run from its hardest starting points with the times printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "db/Recordset.h"
#include "report/LineageTest.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// The tree's links in memory, for choosing start individuals.
class Kinship {
 public:
  explicit Kinship(db::Tree& tree) {
    db::Recordset& indi = *tree.IndiTbl;
    indi.Index("RIN");
    for (indi.MoveFirst(); !indi.Eof(); indi.MoveNext()) {
      people_.push_back(indi["RIN"].AsLong());
      male_[people_.back()] = indi["Sex"].AsText() == "M";
    }
    std::unordered_map<long, std::pair<long, long>> couples;
    db::Recordset& fam = *tree.FamTbl;
    fam.Index("");
    for (fam.MoveFirst(); !fam.Eof(); fam.MoveNext()) {
      couples[fam["MRIN"].AsLong()] = {fam["Husb"].AsLong(), fam["Wife"].AsLong()};
    }
    db::Recordset& child = *tree.ChildTbl;
    child.Index("");  // in the order the links were stored
    std::unordered_map<long, std::vector<long>> children;
    std::unordered_set<long> placed;  // the first family of a child names the parents
    for (child.MoveFirst(); !child.Eof(); child.MoveNext()) {
      long mrin = child["MRIN"].AsLong();
      long rin = child["RIN"].AsLong();
      if (male_.contains(rin)) children[mrin].push_back(rin);
      if (placed.insert(rin).second && couples.contains(mrin)) parents_[rin] = couples[mrin];
    }
    // A person's children as the descendant walks reach them: through the families where a
    // man is the husband, anyone else the wife.
    for (const auto& [mrin, couple] : couples) {
      for (long parent : {couple.first, couple.second}) {
        if (!male_.contains(parent) || male_[parent] != (parent == couple.first)) continue;
        std::vector<long>& list = children_[parent];
        list.insert(list.end(), children[mrin].begin(), children[mrin].end());
      }
    }
  }

  // The individual with the most (distinct) descendants.
  long MostDescendants() const {
    return Best([this](long rin) {
      std::unordered_set<long> seen{rin};
      std::deque<long> todo{rin};
      while (!todo.empty()) {
        long at = todo.front();
        todo.pop_front();
        for (long c : ChildrenOf(at)) {
          if (seen.insert(c).second) todo.push_back(c);
        }
      }
      return static_cast<double>(seen.size());
    });
  }

  // The individual with the most lines of descent (the persons a walk without memory of whom
  // it met would write).
  long MostLinesOfDescent() const {
    std::unordered_map<long, double> lines;
    std::unordered_set<long> open;
    for (long start : people_) {
      // Depth first without recursion; a person already on the line counts nothing.
      std::vector<std::pair<long, std::size_t>> stack{{start, 0}};
      if (lines.contains(start)) continue;
      open.insert(start);
      while (!stack.empty()) {
        auto& [rin, next] = stack.back();
        const std::vector<long>& kids = ChildrenOf(rin);
        if (next < kids.size()) {
          long c = kids[next++];
          if (!lines.contains(c) && !open.contains(c)) {
            open.insert(c);
            stack.push_back({c, 0});
          }
          continue;
        }
        double total = 1;
        for (long c : kids) total += lines.contains(c) ? lines[c] : 0;
        lines[rin] = total;
        open.erase(rin);
        stack.pop_back();
      }
    }
    return Best([&](long rin) { return lines[rin]; });
  }

  // The individual with the most Ahnentafel rows (lines of ascent within 31 generations).
  long MostAncestors() const {
    std::unordered_map<long, double> rows;  // of the generation above
    for (int depth = 30; depth >= 0; --depth) {
      std::unordered_map<long, double> here;
      for (long rin : people_) {
        double n = 1;
        auto at = parents_.find(rin);
        if (depth < 30 && at != parents_.end()) {
          for (long parent : {at->second.first, at->second.second}) {
            if (rows.contains(parent)) n += rows[parent];
          }
        }
        here[rin] = n;
      }
      rows.swap(here);
    }
    return Best([&](long rin) { return rows[rin]; });
  }

  bool Empty() const { return people_.empty(); }
  // The score of the individual the last Most... chose.
  double BestScore() const { return best_; }

 private:
  const std::vector<long>& ChildrenOf(long rin) const {
    static const std::vector<long> kNone;
    auto at = children_.find(rin);
    return at == children_.end() ? kNone : at->second;
  }

  template <class Score>
  long Best(Score score) const {
    long best = people_.front();
    double top = -1;
    for (long rin : people_) {
      double s = score(rin);
      if (s > top) {
        top = s;
        best = rin;
      }
    }
    best_ = top;
    return best;
  }

  std::vector<long> people_;
  std::unordered_map<long, bool> male_;
  std::unordered_map<long, std::pair<long, long>> parents_;  // of the first family as a child
  std::unordered_map<long, std::vector<long>> children_;
  mutable double best_ = 0;
};

class GedcomRuns : public LineageTest {
 protected:
  // Runs a report and checks its pages; returns the seconds it took.
  double RunAndCheck(const ReportSetup& setup) {
    auto begin = std::chrono::steady_clock::now();
    Run(setup);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    Pages pages = Written();
    EXPECT_FALSE(pages.empty());
    ExpectSoundPages(pages);
    return seconds;
  }
};

class LineageGedcomTest : public GedcomRuns, public ::testing::WithParamInterface<std::string> {};

TEST_P(LineageGedcomTest, ReportsFromTheLargestFamilies) {
  if (GetParam().empty()) {
    GTEST_SKIP() << "no GEDCOM files in " << SharedGedcom() << ": the shared samples are absent";
  }
  fx.Import(SharedGedcom() / GetParam());
  Kinship kin(Tree());
  if (kin.Empty()) GTEST_SKIP() << GetParam() << " holds no individuals";
  long descendants = kin.MostDescendants();
  long ancestors = kin.MostAncestors();
  SCOPED_TRACE("descendants from " + std::to_string(descendants) + ", ancestors from " +
               std::to_string(ancestors));
  RunAndCheck({.type = kDescendancyList, .start = descendants});
  RunAndCheck({.type = kModifiedRegister, .start = descendants, .newPage = true});
  RunAndCheck({.type = kModifiedRegister, .start = descendants, .inclNotes = true});
  RunAndCheck({.type = kAhnentafelList, .start = ancestors});
}

INSTANTIATE_TEST_SUITE_P(Shared, LineageGedcomTest, ::testing::ValuesIn(SharedGedcomFiles()),
                         [](const ::testing::TestParamInfo<std::string>& file) {
                           std::string name = file.param.empty() ? "none" : file.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// Queen.ged from the individual with the most lines of descent (billions of them) and the one
// with the most ancestors: each report completes; the times are printed, not judged.
class QueenTest : public GedcomRuns {};

TEST_F(QueenTest, HardestStartingPoints) {
  fs::path queen = SharedGedcom() / "Queen.ged";
  if (!fs::exists(queen)) GTEST_SKIP() << queen << " is absent";
  fx.Import(queen);
  Kinship kin(Tree());
  long lines = kin.MostLinesOfDescent();
  double lineCount = kin.BestScore();
  long ancestors = kin.MostAncestors();
  double ancestorRows = kin.BestScore();
  double desc = RunAndCheck({.type = kDescendancyList, .start = lines});
  double reg = RunAndCheck({.type = kModifiedRegister, .start = lines, .newPage = true});
  double ahnen = RunAndCheck({.type = kAhnentafelList, .start = ancestors});
  std::printf(
      "Queen.ged: Descendancy List from RIN %ld (%.3g lines of descent) %.2f s, Modified "
      "Register %.2f s, Ahnentafel List from RIN %ld (%.0f rows) %.2f s\n",
      lines, lineCount, desc, reg, ancestors, ancestorRows, ahnen);
}

}  // namespace
}  // namespace kw::test
