// What the tests of the lineage reports (Descendancy List, Modified Register, Ahnentafel List)
// share: a fresh tree, a report run through the report operation with the settings the options
// dialog starts it with, the pages it wrote, expected pages checked in under tests/report/golden,
// and a check that every link of a set of pages lands on a page and anchor that exist.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "report/Generate.h"
#include "report/TreeBuilder.h"
#include "support/TreeFixture.h"

namespace kw::test {

inline constexpr int kDescendancyList = 1;
inline constexpr int kModifiedRegister = 2;
inline constexpr int kAhnentafelList = 4;

// The pages of a run by file name, lines ended by CR LF as written.
using Pages = std::map<std::string, std::string>;

// How a report is run.
struct ReportSetup {
  int type = kDescendancyList;
  long start = 1;
  bool newPage = false;    // "New Page Each Generation"
  bool inclNotes = false;  // "Include Notes"
  bool gendex = false;     // "Generate GENDEX File" (Family Group Records)
  std::string aftYear;     // not empty: "Omit Dates if born after" this year
};

class LineageTest : public ::testing::Test {
 protected:
  LineageTest();

  // A family with its marriage and children (ChildTbl rows in the order given).
  void Marry(long mrin, long husb, long wife, const std::vector<long>& children, int marrNo = 1,
             const std::string& date = "", const std::string& place = "",
             const std::string& div = "N");
  void AddNote(long rin, const std::string& text);

  // Trees that several reports are tried on.
  // The Smiths over four generations: John (1) married twice, with children from both
  // marriages, the second with an unknown wife; a childless daughter (4); a son of unknown
  // sex (7) whose family is never walked; a divorce; a note for John (1); the ancestors of
  // Henry (13) fill the numbers 1 to 9.
  void AddSmiths();
  // First cousins who marry: Root (1) and Wife (2), their children Abe (3) and Beth (4);
  // Abe's son Carl (7) marries Beth's daughter Dora (8); their son Kim (9) has a son Lee (11).
  void AddCousins();
  // Families whatever their numbers: Adam (1) has families numbered 2 and 3 only, his son
  // Cain (4) two families both numbered 1, his son Seth (5) a childless first marriage before
  // one with children.
  void AddFirstFamilies();
  // A man who is the child of his own grandchild: Xavier (1), his son Yann (2), Yann's son
  // Zed (3), and Zed the father of Xavier.
  void AddCycle();
  // A line of `generations` fathers and sons: RIN g is the son of RIN g - 1, each family with
  // an unknown wife (MRIN g - 1).
  void AddLine(long generations);

  // Runs the report as the options dialog set up as `setup` starts it, into out (emptied
  // first); the settings must pass the dialog's checks. With `cancelAt`, the run is told to stop
  // at its `cancelAt`-th question whether to (1 = the first), where a window lets Cancel be
  // pressed. The result is kept in `run`.
  void Run(const ReportSetup& setup, long cancelAt = 0);
  // The files of the output folder.
  Pages Written() const;
  // The pages written compared, line for line, with the expected pages in
  // tests/report/golden/<name>/ (the same set of files; kept with LF line ends), and checked by
  // ExpectSoundPages. With UpdateGolden(), the expected pages are written instead.
  void ExpectGolden(const std::string& name) const;

  // The open tree.
  db::Tree& Tree() { return fx.Tables(); }

  TreeFixture fx;
  std::filesystem::path out;
  report::RunResult run;
};

// Every HREF of the pages names a page among them and, after "#", an anchor (NAME) of that
// page; no page holds a blank line; every line ends in CR LF. Failures name page and target.
void ExpectSoundPages(const Pages& pages);

// The lines of a page without their CR LF.
std::vector<std::string> Lines(const std::string& page);

}  // namespace kw::test
