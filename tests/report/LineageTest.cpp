// What the tests of the lineage reports share.
#include "report/LineageTest.h"

#include <set>

#include "db/Database.h"
#include "db/Recordset.h"
#include "report/DialogSettings.h"
#include "report/PageSink.h"
#include "report/PageText.h"
#include "support/TestProgress.h"

namespace kw::test {

namespace fs = std::filesystem;

// The pages of every run go to a "site" folder inside the fixture's directory; Run empties and
// remakes it each time.
LineageTest::LineageTest() : out(fx.dir / "site") { fs::create_directory(out); }

// Adds the family through AddFamily, then finds that same row again by its MRIN index to fill in
// the marriage date, place and the Div field, which AddFamily does not take.
void LineageTest::Marry(long mrin, long husb, long wife, const std::vector<long>& children,
                        int marrNo, const std::string& date, const std::string& place,
                        const std::string& div) {
  AddFamily(Tree(), mrin, husb, wife, children, marrNo);
  db::Recordset& fam = *Tree().FamTbl;
  fam.Index("MRIN");
  fam.Seek("=", {mrin});
  fam.Edit();
  fam.SetField("MarrDate", date);
  fam.SetField("MarrPlac", place);
  fam.SetField("Div", div);
  fam.Update();
}

void LineageTest::AddNote(long rin, const std::string& text) {
  db::Recordset& notes = *Tree().NotesTbl;
  notes.AddNew();
  notes.SetField("RIN", rin);
  notes.SetField("Notes", text);
  notes.Update();
}

// Names holding '<' and '&' put characters with a meaning in HTML into the pages. Family 2 has no
// wife (0) and is John's marriage number 2. Family 3 carries Div "Y". Family 6 gives George's wife
// Ellen parents of her own. RINs 10 and 11 are left unused.
void LineageTest::AddSmiths() {
  db::Tree& tree = Tree();
  AddPerson(tree, {.rin = 1,
                   .given = "John",
                   .surname = "Smith",
                   .sex = "M",
                   .birtDate = "3 MAR 1850",
                   .birtPlac = "Leeds",
                   .bapmDate = "7 MAR 1850",
                   .deatDate = "DEAD"});
  AddPerson(tree, {.rin = 2,
                   .given = "Mary",
                   .surname = "Jones",
                   .sex = "F",
                   .birtDate = "ABT 1852",
                   .deatDate = "1 JAN 1920",
                   .deatPlac = "York",
                   .buriDate = "4 JAN 1920"});
  AddPerson(tree, {.rin = 3,
                   .given = "William",
                   .surname = "Smith",
                   .sex = "M",
                   .bapmDate = "9 MAY 1876",
                   .bapmPlac = "St Mary"});
  AddPerson(tree, {.rin = 4,
                   .given = "Ann <Nan>",
                   .surname = "Smith",
                   .sex = "F",
                   .birtDate = "1878",
                   .deatDate = "12 DEC 1950",
                   .deatAge = "72"});
  AddPerson(tree, {.rin = 5,
                   .given = "Jane",
                   .surname = "Brown",
                   .sex = "F",
                   .birtDate = "1880",
                   .birtPlac = "Hull & District"});
  AddPerson(tree, {.rin = 6,
                   .given = "George",
                   .surname = "Smith",
                   .title = "Sir",
                   .sex = "M",
                   .birtDate = "1905"});
  AddPerson(tree,
            {.rin = 7, .given = "Thomas", .surname = "Smith", .sex = "U", .birtDate = "1892"});
  AddPerson(tree, {.rin = 8, .given = "Peter", .surname = "Smith", .sex = "M"});
  AddPerson(tree, {.rin = 9, .given = "Lucy", .surname = "Smith", .sex = "F"});
  AddPerson(tree,
            {.rin = 12, .given = "Ellen", .surname = "Green", .sex = "F", .birtDate = "1907"});
  AddPerson(tree,
            {.rin = 13, .given = "Henry", .surname = "Smith", .sex = "M", .birtDate = "1932"});
  AddPerson(tree, {.rin = 14, .given = "Edgar", .surname = "Green", .sex = "M"});
  AddPerson(tree, {.rin = 15, .given = "Edith", .surname = "Black", .sex = "F"});
  // The marriage numbers and optional date, place and Div given here are what set these families
  // apart in the golden pages.
  Marry(1, 1, 2, {3, 4}, 1, "4 JUN 1875", "Leeds");
  Marry(2, 1, 0, {7, 8}, 2, "1890");
  Marry(3, 3, 5, {6}, 1, "", "", "Y");
  Marry(4, 7, 0, {9});
  Marry(5, 6, 12, {13}, 1, "1930", "London");
  Marry(6, 14, 15, {12});
  // The note holds a CR LF inside it, so it is stored with a line break in the middle.
  AddNote(1, "Farmer at Leeds.\r\nMoved to York in 1890.");
}

// Abe and Beth are siblings whose children Carl and Dora marry in family 4. Going up from Lee
// (11), Root (1) and Wife (2) are reached twice, once through Carl and once through Dora.
void LineageTest::AddCousins() {
  db::Tree& tree = Tree();
  AddPerson(tree, {.rin = 1, .given = "Root", .surname = "Oak", .sex = "M", .birtDate = "1800"});
  AddPerson(tree, {.rin = 2, .given = "Wife", .surname = "Elm", .sex = "F", .birtDate = "1802"});
  AddPerson(tree, {.rin = 3, .given = "Abe", .surname = "Oak", .sex = "M", .birtDate = "1825"});
  AddPerson(tree, {.rin = 4, .given = "Beth", .surname = "Oak", .sex = "F", .birtDate = "1827"});
  AddPerson(tree, {.rin = 5, .given = "Ava", .surname = "Ash", .sex = "F"});
  AddPerson(tree, {.rin = 6, .given = "Ben", .surname = "Yew", .sex = "M"});
  AddPerson(tree, {.rin = 7, .given = "Carl", .surname = "Oak", .sex = "M", .birtDate = "1850"});
  AddPerson(tree, {.rin = 8, .given = "Dora", .surname = "Yew", .sex = "F", .birtDate = "1852"});
  AddPerson(tree, {.rin = 9, .given = "Kim", .surname = "Oak", .sex = "M", .birtDate = "1875"});
  AddPerson(tree, {.rin = 10, .given = "Liv", .surname = "Fir", .sex = "F"});
  AddPerson(tree, {.rin = 11, .given = "Lee", .surname = "Oak", .sex = "M", .birtDate = "1900"});
  Marry(1, 1, 2, {3, 4}, 1, "1824");
  Marry(2, 3, 5, {7}, 1, "1849");
  Marry(3, 6, 4, {8}, 1, "1851");
  Marry(4, 7, 8, {9}, 1, "1874", "Bath");
  Marry(5, 9, 10, {11});
}

void LineageTest::AddFirstFamilies() {
  db::Tree& tree = Tree();
  // Index 0 of both tables is a filler so that names[rin] and sexes[rin] line up with rin 1 to 12.
  const char* names[] = {"",      "Adam",  "Eve",  "Ada",   "Cain", "Seth", "Awan",
                         "Bella", "Enoch", "Irad", "Azura", "Noam", "Enos"};
  const char* sexes = "?MFFMMFFMMFFM";
  for (long rin = 1; rin <= 12; ++rin) {
    AddPerson(
        tree,
        {.rin = rin, .given = names[rin], .surname = "First", .sex = std::string(1, sexes[rin])});
  }
  // Adam has a child by Eve (marriage 2) and by Ada (marriage 3), and no marriage number 1. Cain
  // has two wives, both numbered 1. Seth's first family has no children.
  Marry(1, 1, 2, {4}, 2, "1 JAN 1000");
  Marry(2, 1, 3, {5}, 3);
  Marry(3, 4, 6, {8}, 1);
  Marry(4, 4, 7, {9}, 1);
  Marry(5, 5, 10, {}, 1);
  Marry(6, 5, 11, {12}, 2);
}

// Each family has only a husband: 1 is the father of 2, 2 of 3, and 3 of 1, which closes the loop.
void LineageTest::AddCycle() {
  db::Tree& tree = Tree();
  AddPerson(tree, {.rin = 1, .given = "Xavier", .surname = "Loop", .sex = "M"});
  AddPerson(tree, {.rin = 2, .given = "Yann", .surname = "Loop", .sex = "M"});
  AddPerson(tree, {.rin = 3, .given = "Zed", .surname = "Loop", .sex = "M"});
  Marry(1, 1, 0, {2});
  Marry(2, 2, 0, {3});
  Marry(3, 3, 0, {1});
}

// Person g is the only child of family g-1, whose husband is g-1. So with 23 generations there are
// families 1 to 22, person 1 has no parents and person 23 has no children. All rows are committed
// together at the end.
void LineageTest::AddLine(long generations) {
  db::Tree& tree = Tree();
  db::Transaction transaction(*tree.Db);
  for (long g = 1; g <= generations; ++g) {
    AddPerson(tree,
              {.rin = g, .given = "Heir " + std::to_string(g), .surname = "Line", .sex = "M"});
    if (g > 1) AddFamily(tree, g - 1, g - 1, 0, {g});
  }
  transaction.Commit();
}

// An ASSERT that fails here only returns from Run. The calling test carries on and checks whatever
// the folder then holds.
void LineageTest::Run(const ReportSetup& setup, long cancelAt) {
  // Clearing the folder first means Written sees only this run's pages.
  fs::remove_all(out);
  fs::create_directory(out);
  report::ReportSettings settings =
      DialogSettings(Tree(), static_cast<report::ReportType>(setup.type), out);
  settings.StartRin = setup.start;
  settings.HideLiving = false;  // the classic pages with everybody, as they always were
  settings.NewPage = setup.newPage;
  settings.InclNotes = setup.inclNotes;
  if (setup.gendex) settings.Gendex = true;
  // Any aftYear turns on OmitDates. Without one, dates are kept and the default AftYear stands.
  settings.OmitDates = !setup.aftYear.empty();
  if (!setup.aftYear.empty()) settings.AftYear = setup.aftYear;
  // An empty result from CheckSettings means the settings were accepted.
  ASSERT_TRUE(report::CheckSettings(Tree(), settings).empty()) << "the settings were refused";
  StopAt progress(cancelAt);
  // With cancelAt 0 the plain Generate path is taken; any other value goes through the folder
  // sink.
  if (cancelAt == 0) {
    run = report::Generate(Tree(), settings, progress);
  } else {
    // A cancelled run into a folder leaves nothing: the pages as far as the report went are
    // seen through a sink that writes them straight into the folder.
    report::FolderPages pages(out);
    run = report::GenerateInto(Tree(), settings, progress, pages);
  }
  // Only a Failed end fails the test; a run that ends any other way is accepted.
  ASSERT_NE(run.End, report::RunEnd::Failed) << run.Error;
}

// The pages are keyed by file name alone, which is the same form the HREF targets use.
Pages LineageTest::Written() const {
  Pages pages;
  for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
    pages[entry.path().filename().string()] = report::PageText(entry.path());
  }
  return pages;
}

// Expected pages live in the source tree under golden/name. They are compared by the set of file
// names first, then through ExpectSoundPages, then line by line.
void LineageTest::ExpectGolden(const std::string& name) const {
  fs::path dir = fs::path(KW_SOURCE_DIR) / "tests" / "report" / "golden" / name;
  Pages pages = Written();
  // Expected pages are kept with LF line ends; the pages must end every line in CR LF.
  auto withLf = [](const std::string& page) {
    std::string text;
    for (const std::string& line : Lines(page)) text += line + "\n";
    return text;
  };
  // In update mode the folder is replaced as a whole, so pages no longer written disappear. The
  // method returns without comparing anything.
  if (UpdateGolden()) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& [file, page] : pages) WriteFile(dir / file, withLf(page));
    return;
  }
  ASSERT_TRUE(fs::is_directory(dir)) << "no expected pages in " << dir;
  std::set<std::string> expected;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    expected.insert(entry.path().filename().string());
  }
  std::set<std::string> written;
  for (const auto& [file, page] : pages) written.insert(file);
  EXPECT_EQ(written, expected) << "the pages written are not the pages expected";
  ExpectSoundPages(pages);
  for (const auto& [file, page] : pages) {
    if (!expected.contains(file)) continue;
    SCOPED_TRACE(name + "/" + file);
    // Passing the stored file through withLf as well means a golden file saved with CR LF still
    // compares equal.
    std::vector<std::string> want = Lines(withLf(ReadFile(dir / file)));
    std::vector<std::string> got = Lines(page);
    // Only the first differing line of each page is reported. A page that is shorter shows "<no
    // line>" where the other still has text.
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
      std::string w = i < want.size() ? want[i] : "<no line>";
      std::string g = i < got.size() ? got[i] : "<no line>";
      if (w != g) {
        ADD_FAILURE() << "line " << i + 1 << "\n  expected: " << w << "\n  written:  " << g;
        break;
      }
    }
  }
}

// Splits at each LF and drops one CR just before it. "a\r\nb" gives {"a","b"} and "a\r\n\r\n"
// gives {"a",""}. A final line ending gives no empty entry after it, and an empty page gives no
// lines.
std::vector<std::string> Lines(const std::string& page) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < page.size()) {
    std::size_t end = page.find('\n', at);
    if (end == std::string::npos) end = page.size();
    std::size_t stop = end > at && page[end - 1] == '\r' ? end - 1 : end;
    lines.push_back(page.substr(at, stop - at));
    at = end + 1;
  }
  return lines;
}

namespace {

// The quoted values that follow `attribute` in `page`: NAME='x' (also NAME = 'x'), HREF='x'.
std::vector<std::string> Values(const std::string& page, const std::string& attribute) {
  // The attribute is matched anywhere in the page, case-sensitive, even inside a longer word. For
  // "NAME = 'G1'", spaces are skipped on both sides of '=' and the result is G1.
  std::vector<std::string> values;
  for (std::size_t at = page.find(attribute); at != std::string::npos;
       at = page.find(attribute, at + 1)) {
    std::size_t i = at + attribute.size();
    while (i < page.size() && page[i] == ' ') ++i;
    // continue moves the search on to the next occurrence through the loop's step.
    if (i >= page.size() || page[i] != '=') continue;
    ++i;
    while (i < page.size() && page[i] == ' ') ++i;
    if (i >= page.size() || page[i] != '\'') continue;
    std::size_t end = page.find('\'', i + 1);
    // A quote that is never closed ends the search, and no further values are taken.
    if (end == std::string::npos) break;
    values.push_back(page.substr(i + 1, end - i - 1));
  }
  return values;
}

}  // namespace

void ExpectSoundPages(const Pages& pages) {
  // Anchors of all pages are collected before any link is checked, so a link may point to a page
  // later in the map.
  std::map<std::string, std::set<std::string>> anchors;
  for (const auto& [file, page] : pages) {
    for (std::string& name : Values(page, "NAME")) anchors[file].insert(std::move(name));
    anchors[file];  // a page without anchors is still a page
  }
  for (const auto& [file, page] : pages) {
    std::size_t bareLf = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
      // A LF at the very start of a page, or one without a CR before it, counts as bare.
      if (page[i] == '\n' && (i == 0 || page[i - 1] != '\r')) ++bareLf;
    }
    EXPECT_EQ(bareLf, 0u) << file << ": lines not ended by CR LF";
    EXPECT_TRUE(page.empty() || page.ends_with("\r\n")) << file << ": unfinished last line";
    long blank = 0;
    for (const std::string& line : Lines(page)) {
      // A line counts as blank if it is empty or holds only spaces and tabs.
      if (line.find_first_not_of(" \t") == std::string::npos) ++blank;
    }
    EXPECT_EQ(blank, 0) << file << ": blank lines";
    long broken = 0;
    std::string firstBroken;
    for (const std::string& target : Values(page, "HREF")) {
      // Mail links and links with "://" in them point outside the site and are not checked.
      if (target.starts_with("mailto:") || target.find("://") != std::string::npos) continue;
      std::size_t hash = target.find('#');
      // For "MR0002.htm#G3" the page MR0002.htm must exist and hold anchor G3. A target without
      // '#' needs only the page. A target that is only "#G3" looks up a page named "".
      auto at = anchors.find(target.substr(0, hash));
      bool ok = at != anchors.end() &&
                (hash == std::string::npos || at->second.contains(target.substr(hash + 1)));
      // The post-increment records only the first broken target, while the count still covers them
      // all.
      if (!ok && broken++ == 0) firstBroken = target;
    }
    EXPECT_EQ(broken, 0) << file << ": links to nowhere, the first " << firstBroken;
  }
}

}  // namespace kw::test
