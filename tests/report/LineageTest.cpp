// What the tests of the lineage reports share.
#include "report/LineageTest.h"

#include <cstdlib>
#include <set>

#include "app/App.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "forms/GenStatus.h"
#include "forms/ImportStatus.h"
#include "forms/Menu.h"
#include "forms/Options.h"
#include "report/PageText.h"

namespace kw::test {

namespace fs = std::filesystem;

LineageTest::LineageTest() : out(fx.dir / "site") { fs::create_directory(out); }

void LineageTest::Marry(long mrin, long husb, long wife, const std::vector<long>& children,
                        int marrNo, const std::string& date, const std::string& place,
                        const std::string& div) {
  AddFamily(fx.app, mrin, husb, wife, children, marrNo);
  db::Recordset& fam = *fx.app.Tables().FamTbl;
  fam.Index("MRIN");
  fam.Seek("=", {mrin});
  fam.Edit();
  fam.SetField("MarrDate", date);
  fam.SetField("MarrPlac", place);
  fam.SetField("Div", div);
  fam.Update();
}

void LineageTest::AddNote(long rin, const std::string& text) {
  db::Recordset& notes = *fx.app.Tables().NotesTbl;
  notes.AddNew();
  notes.SetField("RIN", rin);
  notes.SetField("Notes", text);
  notes.Update();
}

void LineageTest::AddSmiths() {
  app::App& app = fx.app;
  AddPerson(app, {.rin = 1,
                  .given = "John",
                  .surname = "Smith",
                  .sex = "M",
                  .birtDate = "3 MAR 1850",
                  .birtPlac = "Leeds",
                  .bapmDate = "7 MAR 1850",
                  .deatDate = "DEAD"});
  AddPerson(app, {.rin = 2,
                  .given = "Mary",
                  .surname = "Jones",
                  .sex = "F",
                  .birtDate = "ABT 1852",
                  .deatDate = "1 JAN 1920",
                  .deatPlac = "York",
                  .buriDate = "4 JAN 1920"});
  AddPerson(app, {.rin = 3,
                  .given = "William",
                  .surname = "Smith",
                  .sex = "M",
                  .bapmDate = "9 MAY 1876",
                  .bapmPlac = "St Mary"});
  AddPerson(app, {.rin = 4,
                  .given = "Ann <Nan>",
                  .surname = "Smith",
                  .sex = "F",
                  .birtDate = "1878",
                  .deatDate = "12 DEC 1950",
                  .deatAge = "72"});
  AddPerson(app, {.rin = 5,
                  .given = "Jane",
                  .surname = "Brown",
                  .sex = "F",
                  .birtDate = "1880",
                  .birtPlac = "Hull & District"});
  AddPerson(app, {.rin = 6,
                  .given = "George",
                  .surname = "Smith",
                  .title = "Sir",
                  .sex = "M",
                  .birtDate = "1905"});
  AddPerson(app, {.rin = 7, .given = "Thomas", .surname = "Smith", .sex = "U", .birtDate = "1892"});
  AddPerson(app, {.rin = 8, .given = "Peter", .surname = "Smith", .sex = "M"});
  AddPerson(app, {.rin = 9, .given = "Lucy", .surname = "Smith", .sex = "F"});
  AddPerson(app, {.rin = 12, .given = "Ellen", .surname = "Green", .sex = "F", .birtDate = "1907"});
  AddPerson(app, {.rin = 13, .given = "Henry", .surname = "Smith", .sex = "M", .birtDate = "1932"});
  AddPerson(app, {.rin = 14, .given = "Edgar", .surname = "Green", .sex = "M"});
  AddPerson(app, {.rin = 15, .given = "Edith", .surname = "Black", .sex = "F"});
  Marry(1, 1, 2, {3, 4}, 1, "4 JUN 1875", "Leeds");
  Marry(2, 1, 0, {7, 8}, 2, "1890");
  Marry(3, 3, 5, {6}, 1, "", "", "Y");
  Marry(4, 7, 0, {9});
  Marry(5, 6, 12, {13}, 1, "1930", "London");
  Marry(6, 14, 15, {12});
  AddNote(1, "Farmer at Leeds.\r\nMoved to York in 1890.");
}

void LineageTest::AddCousins() {
  app::App& app = fx.app;
  AddPerson(app, {.rin = 1, .given = "Root", .surname = "Oak", .sex = "M", .birtDate = "1800"});
  AddPerson(app, {.rin = 2, .given = "Wife", .surname = "Elm", .sex = "F", .birtDate = "1802"});
  AddPerson(app, {.rin = 3, .given = "Abe", .surname = "Oak", .sex = "M", .birtDate = "1825"});
  AddPerson(app, {.rin = 4, .given = "Beth", .surname = "Oak", .sex = "F", .birtDate = "1827"});
  AddPerson(app, {.rin = 5, .given = "Ava", .surname = "Ash", .sex = "F"});
  AddPerson(app, {.rin = 6, .given = "Ben", .surname = "Yew", .sex = "M"});
  AddPerson(app, {.rin = 7, .given = "Carl", .surname = "Oak", .sex = "M", .birtDate = "1850"});
  AddPerson(app, {.rin = 8, .given = "Dora", .surname = "Yew", .sex = "F", .birtDate = "1852"});
  AddPerson(app, {.rin = 9, .given = "Kim", .surname = "Oak", .sex = "M", .birtDate = "1875"});
  AddPerson(app, {.rin = 10, .given = "Liv", .surname = "Fir", .sex = "F"});
  AddPerson(app, {.rin = 11, .given = "Lee", .surname = "Oak", .sex = "M", .birtDate = "1900"});
  Marry(1, 1, 2, {3, 4}, 1, "1824");
  Marry(2, 3, 5, {7}, 1, "1849");
  Marry(3, 6, 4, {8}, 1, "1851");
  Marry(4, 7, 8, {9}, 1, "1874", "Bath");
  Marry(5, 9, 10, {11});
}

void LineageTest::AddFirstFamilies() {
  app::App& app = fx.app;
  const char* names[] = {"",      "Adam",  "Eve",  "Ada",   "Cain", "Seth", "Awan",
                         "Bella", "Enoch", "Irad", "Azura", "Noam", "Enos"};
  const char* sexes = "?MFFMMFFMMFFM";
  for (long rin = 1; rin <= 12; ++rin) {
    AddPerson(
        app,
        {.rin = rin, .given = names[rin], .surname = "First", .sex = std::string(1, sexes[rin])});
  }
  Marry(1, 1, 2, {4}, 2, "1 JAN 1000");
  Marry(2, 1, 3, {5}, 3);
  Marry(3, 4, 6, {8}, 1);
  Marry(4, 4, 7, {9}, 1);
  Marry(5, 5, 10, {}, 1);
  Marry(6, 5, 11, {12}, 2);
}

void LineageTest::AddCycle() {
  app::App& app = fx.app;
  AddPerson(app, {.rin = 1, .given = "Xavier", .surname = "Loop", .sex = "M"});
  AddPerson(app, {.rin = 2, .given = "Yann", .surname = "Loop", .sex = "M"});
  AddPerson(app, {.rin = 3, .given = "Zed", .surname = "Loop", .sex = "M"});
  Marry(1, 1, 0, {2});
  Marry(2, 2, 0, {3});
  Marry(3, 3, 0, {1});
}

void LineageTest::AddLine(long generations) {
  app::App& app = fx.app;
  db::Transaction transaction(*app.Tables().Db);
  for (long g = 1; g <= generations; ++g) {
    AddPerson(app, {.rin = g, .given = "Heir " + std::to_string(g), .surname = "Line", .sex = "M"});
    if (g > 1) AddFamily(app, g - 1, g - 1, 0, {g});
  }
  transaction.Commit();
}

void LineageTest::Run(const ReportSetup& setup, long cancelAt) {
  fs::remove_all(out);
  fs::create_directory(out);
  fx.host.OnModal("Options", [&](ui::Form& f) {
    auto& o = static_cast<forms::Options&>(f);
    o.RepType.SetListIndex(setup.type);
    o.DirName.SetText(out.string());
    o.StartNameTag = setup.start;
    o.StartName.SetCaption("start");
    o.NewPage.SetValue(setup.newPage ? 1 : 0);
    o.InclNotes.SetValue(setup.inclNotes ? 1 : 0);
    if (setup.gendex) o.GENDEXList.SetValue(1);
    o.OmitDates.SetValue(setup.aftYear.empty() ? 0 : 1);
    if (!setup.aftYear.empty()) o.AftYear.SetText(setup.aftYear);
    o.OkButton.Press();
    ASSERT_FALSE(o.IsVisible()) << "the options were refused";
  });
  if (cancelAt > 0) {
    fx.host.AtDoEvents(cancelAt, [this] { fx.app.GenStatus().CancelButton.Press(); });
  } else {
    fx.host.AnswerNext(ui::Answer::No);  // "Browse File Now"
  }
  std::size_t messages = fx.host.messages.size();
  fx.app.Menu().GenHTML.Click();
  fx.host.Verify();
  if (cancelAt > 0) {
    EXPECT_EQ(fx.host.messages.size(), messages) << "a cancelled run asks nothing";
  }
}

Pages LineageTest::Written() const {
  Pages pages;
  for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
    pages[entry.path().filename().string()] = report::PageText(entry.path());
  }
  return pages;
}

void LineageTest::ExpectGolden(const std::string& name) const {
  fs::path dir = fs::path(KW_SOURCE_DIR) / "tests" / "report" / "golden" / name;
  Pages pages = Written();
  // Expected pages are kept with LF line ends; the pages must end every line in CR LF.
  auto withLf = [](const std::string& page) {
    std::string text;
    for (const std::string& line : Lines(page)) text += line + "\n";
    return text;
  };
  if (std::getenv("KW_UPDATE_GOLDEN") != nullptr) {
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
    std::vector<std::string> want = Lines(withLf(ReadFile(dir / file)));
    std::vector<std::string> got = Lines(page);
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
  std::vector<std::string> values;
  for (std::size_t at = page.find(attribute); at != std::string::npos;
       at = page.find(attribute, at + 1)) {
    std::size_t i = at + attribute.size();
    while (i < page.size() && page[i] == ' ') ++i;
    if (i >= page.size() || page[i] != '=') continue;
    ++i;
    while (i < page.size() && page[i] == ' ') ++i;
    if (i >= page.size() || page[i] != '\'') continue;
    std::size_t end = page.find('\'', i + 1);
    if (end == std::string::npos) break;
    values.push_back(page.substr(i + 1, end - i - 1));
  }
  return values;
}

}  // namespace

void ExpectSoundPages(const Pages& pages) {
  std::map<std::string, std::set<std::string>> anchors;
  for (const auto& [file, page] : pages) {
    for (std::string& name : Values(page, "NAME")) anchors[file].insert(std::move(name));
    anchors[file];  // a page without anchors is still a page
  }
  for (const auto& [file, page] : pages) {
    std::size_t bareLf = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
      if (page[i] == '\n' && (i == 0 || page[i - 1] != '\r')) ++bareLf;
    }
    EXPECT_EQ(bareLf, 0u) << file << ": lines not ended by CR LF";
    EXPECT_TRUE(page.empty() || page.ends_with("\r\n")) << file << ": unfinished last line";
    long blank = 0;
    for (const std::string& line : Lines(page)) {
      if (line.find_first_not_of(" \t") == std::string::npos) ++blank;
    }
    EXPECT_EQ(blank, 0) << file << ": blank lines";
    long broken = 0;
    std::string firstBroken;
    for (const std::string& target : Values(page, "HREF")) {
      if (target.starts_with("mailto:") || target.find("://") != std::string::npos) continue;
      std::size_t hash = target.find('#');
      auto at = anchors.find(target.substr(0, hash));
      bool ok = at != anchors.end() &&
                (hash == std::string::npos || at->second.contains(target.substr(hash + 1)));
      if (!ok && broken++ == 0) firstBroken = target;
    }
    EXPECT_EQ(broken, 0) << file << ": links to nowhere, the first " << firstBroken;
  }
}

void Import(app::App& app, const fs::path& gedcom) {
  app.ImportStatus().GedFile = gedcom.string();
  app.ImportStatus().ReadGed(gedcom.string());
}

}  // namespace kw::test
