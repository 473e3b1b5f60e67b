// The Family Group Records with the surname list, the index of names and the GENDEX file: two
// small trees written through the report operation and compared byte for byte with the expected
// pages in tests/report/golden/fam*, the parts with rules of their own as tables of cases, and
// Cancel at each step of the report.
//
// To renew the expected pages after a deliberate change, run the tests with KW_UPDATE_GOLDEN=1
// and read every changed line before committing it.
#include "report/FamReportTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "db/Recordset.h"
#include "report/FamReport.h"
#include "report/Gendex.h"
#include "report/SurnameList.h"
#include "support/TreeFixture.h"

namespace kw::report {
namespace {

namespace fs = std::filesystem;

struct Indi {
  long rin = 0;
  std::string given{}, surname{}, sex = "U", title{};
  std::string birtDate{}, birtPlac{}, bapmDate{}, bapmPlac{};
  std::string deatDate{}, deatPlac{}, deatAge{}, buriDate{}, buriPlac{};
  std::string occu{}, refn{}, note{};
};

struct Fam {
  long mrin = 0;
  long husb = 0, wife = 0;
  std::optional<int> marrNo{};  // nothing: Null
  std::string marrDate{}, marrPlac{}, div = "N";
  std::vector<long> children{};
};

void Add(db::Tree& tree, const Indi& p) {
  db::Recordset& indi = *tree.IndiTbl;
  indi.AddNew();
  indi.SetField("RIN", p.rin);
  for (auto [field, value] : {std::pair{"GivenNames", &p.given},
                              {"Surname", &p.surname},
                              {"Titl", &p.title},
                              {"Occu", &p.occu},
                              {"Refn", &p.refn},
                              {"Sex", &p.sex},
                              {"BirtDate", &p.birtDate},
                              {"BirtPlac", &p.birtPlac},
                              {"BapmDate", &p.bapmDate},
                              {"BapmPlac", &p.bapmPlac},
                              {"DeatDate", &p.deatDate},
                              {"DeatPlac", &p.deatPlac},
                              {"DeatAge", &p.deatAge},
                              {"BuriDate", &p.buriDate},
                              {"BuriPlac", &p.buriPlac}}) {
    indi.SetField(field, *value);
  }
  indi.Update();
  if (!p.note.empty()) {
    db::Recordset& notes = *tree.NotesTbl;
    notes.AddNew();
    notes.SetField("RIN", p.rin);
    notes.SetField("Notes", p.note);
    notes.Update();
  }
}

void Add(db::Tree& tree, const Fam& f) {
  db::Recordset& fam = *tree.FamTbl;
  fam.AddNew();
  fam.SetField("MRIN", f.mrin);
  fam.SetField("Husb", f.husb);
  fam.SetField("Wife", f.wife);
  if (f.marrNo) fam.SetField("MarrNo", *f.marrNo);
  fam.SetField("MarrDate", f.marrDate);
  fam.SetField("MarrPlac", f.marrPlac);
  fam.SetField("Div", f.div);
  fam.Update();
  db::Recordset& child = *tree.ChildTbl;
  for (long rin : f.children) {
    child.AddNew();
    child.SetField("MRIN", f.mrin);
    child.SetField("RIN", rin);
    child.Update();
  }
}

// A note of twenty 9-character words: 199 characters.
std::string WordsNote() {
  std::string note;
  for (int i = 0; i < 20; ++i) note += (i ? " w" : "w") + std::to_string(10000000 + i);
  return note;
}

// Six people over three pages (FileMax 2): a man with two marriages, a woman with two (the
// second divorced, husband unknown), a family without MarrNo before one with MarrNo 0, "U"
// looked up as a wife, a child row without its individual, notes, and "Omit Dates if born
// after 1900" (Mary, born ABT 1901, and Lee, born 1931, lose their dates).
void FamilyTree(db::Tree& tree) {
  Add(tree, Indi{.rin = 1,
                 .given = "John",
                 .surname = "ABEL",
                 .sex = "M",
                 .birtDate = "3 MAR 1880",
                 .birtPlac = "Leeds",
                 .bapmDate = "7 MAR 1880",
                 .bapmPlac = "St Mary",
                 .deatDate = "9 APR 1940",
                 .deatPlac = "Leeds",
                 .deatAge = "60",
                 .buriDate = "12 APR 1940",
                 .occu = "Weaver & dyer",
                 .refn = "R<1>",
                 .note = "Line one\r\nLine two"});
  Add(tree, Indi{.rin = 2,
                 .given = "Mary",
                 .surname = "ABEL",
                 .sex = "F",
                 .birtDate = "ABT 1901",
                 .birtPlac = "Bradford",
                 .note = WordsNote()});
  Add(tree, Indi{.rin = 3,
                 .given = "Ann",
                 .surname = "ABEL",
                 .sex = "F",
                 .birtDate = "1899",
                 .deatDate = "1970"});
  Add(tree, Indi{.rin = 4, .given = "Tom", .surname = "BROWN", .sex = "M"});
  Add(tree, Indi{.rin = 5, .given = "Kim", .surname = "BROWN", .sex = "U", .title = "Dr"});
  Add(tree, Indi{.rin = 6,
                 .given = "Lee",
                 .surname = "BROWN",
                 .sex = "M",
                 .birtDate = "1931",
                 .birtPlac = "Hull"});
  Add(tree, Fam{.mrin = 1,
                .husb = 1,
                .wife = 2,
                .marrNo = 1,
                .marrDate = "4 JUN 1920",
                .marrPlac = "Leeds",
                .children = {3, 99}});
  Add(tree, Fam{.mrin = 2,
                .husb = 0,
                .wife = 2,
                .marrNo = 2,
                .marrDate = "1945",
                .marrPlac = "York",
                .div = "Y"});
  Add(tree, Fam{.mrin = 3, .husb = 4, .wife = 3, .children = {6}});
  Add(tree,
      Fam{.mrin = 4, .husb = 4, .wife = 0, .marrNo = 0, .marrDate = "1950", .marrPlac = "Hull"});
  Add(tree, Fam{.mrin = 5, .husb = 1, .wife = 5, .marrNo = 2, .marrDate = "2 MAY 1942"});
}

// Seven people on one page, every date case of the index and of gendex.txt, the omission
// option off.
void DatesTree(db::Tree& tree) {
  Add(tree, Indi{.rin = 1, .surname = "SMITH"});
  Add(tree, Indi{.rin = 2, .given = "Ann", .surname = "SMITH", .birtPlac = "York"});
  Add(tree, Indi{.rin = 3,
                 .given = "Bea",
                 .surname = "JONES",
                 .bapmDate = "7 MAR 1850",
                 .bapmPlac = "St Mary"});
  Add(tree, Indi{.rin = 4,
                 .given = "Carl",
                 .surname = "JONES",
                 .deatDate = "1 JAN 1900",
                 .buriDate = "5 JAN 1900",
                 .buriPlac = "Hull"});
  Add(tree, Indi{.rin = 5,
                 .given = "Dan",
                 .surname = "JONES",
                 .birtDate = "3 MAR 1850",
                 .birtPlac = "Leeds",
                 .buriDate = "12 APR 1900"});
  Add(tree, Indi{.rin = 6,
                 .given = "Eve <b>",
                 .surname = " O'Neil ",
                 .birtDate = "1 MAY 2001",
                 .birtPlac = "Cork | Ireland"});
  Add(tree, Indi{.rin = 7,
                 .given = "John",
                 .surname = "SMITH",
                 .birtDate = "3 MAR 1850",
                 .deatDate = "9 APR 1900"});
}

class FamReportPages : public FamReportTest {
 protected:
  // The family tree's options: FileMax 2, surname list, GENDEX, notes, dates omitted after
  // 1900.
  static void FamilyOptions(ReportSettings& s) {
    s.FileMax = "2";
    s.SurnameList = true;
    s.Gendex = true;
    s.InclNotes = true;
    s.OmitDates = true;
    s.AftYear = "1900";
  }

  // Every file written must equal its expected page in golden/<set>, and no file may be
  // missing or extra.
  void ExpectGolden(const std::string& set) const {
    fs::path golden = fs::path(KW_SOURCE_DIR) / "tests/report/golden" / set;
    if (test::UpdateGolden()) {
      fs::remove_all(golden);
      fs::create_directories(golden);
      for (const std::string& name : Written()) fs::copy_file(out / name, golden / name);
    }
    std::set<std::string> expected;
    for (const auto& entry : fs::directory_iterator(golden)) {
      expected.insert(entry.path().filename().string());
    }
    EXPECT_EQ(Written(), expected);
    for (const std::string& name : expected) {
      SCOPED_TRACE(name);
      EXPECT_EQ(Page(name), test::ReadFile(golden / name));
    }
  }
};

TEST_F(FamReportPages, FamilyTreePagesAsExpected) {
  FamilyTree(fx.Tables());
  // Numbers left by an earlier run: one still right, one wrong; both must come out right.
  db::Recordset& indi = *fx.Tables().IndiTbl;
  indi.Index("RIN");
  for (auto [rin, seqNo] : {std::pair{1, 1}, std::pair{4, 2}}) {
    indi.Seek("=", {rin});
    indi.Edit();
    indi.SetField("SeqNo", seqNo);
    indi.Update();
  }
  Run(FamilyOptions);
  EXPECT_EQ(run.End, RunEnd::Completed);
  EXPECT_EQ(run.FirstPage, (out / "famsurn.htm").string());
  ExpectGolden("fam/family");
  // The three-individual case of the page split: record 2 stays on page 1 for links from
  // later pages.
  EXPECT_NE(Page("fam0002.htm").find("<A HREF='fam0001.htm#I2'>Mary ABEL</A>"), std::string::npos);
}

TEST_F(FamReportPages, DatesTreePagesAsExpected) {
  DatesTree(fx.Tables());
  Run([](ReportSettings& s) {
    s.SurnameList = true;
    s.Gendex = true;
    s.InclNotes = false;
  });
  // FileMax "10" is lowered to the seven individuals: one page.
  EXPECT_EQ(run.LoweredFileMax, "7");
  ExpectGolden("fam/dates");
}

TEST_F(FamReportPages, WithoutSurnameListNoBackLinksButGendex) {
  DatesTree(fx.Tables());
  Run([](ReportSettings& s) {
    s.FileMax = "5";
    s.SurnameList = false;
    s.Gendex = true;
  });
  EXPECT_EQ(Written(), (std::set<std::string>{"fam0001.htm", "fam0002.htm", "gendex.txt"}));
  EXPECT_EQ(Page("fam0001.htm").find("Back to the"), std::string::npos);
  std::string gendex = Page("gendex.txt");
  EXPECT_EQ(std::count(gendex.begin(), gendex.end(), '\n'), 7);
  EXPECT_NE(gendex.find("\r\nfam0002.htm|SMITH|John /SMITH/|3 MAR 1850||9 APR 1900||\r\n"),
            std::string::npos);
}

TEST_F(FamReportPages, IndividualsPerFileThatIsNoNumberEndsTheReportAtOnce) {
  DatesTree(fx.Tables());
  for (const char* fileMax : {"0", "ten", ""}) {
    SCOPED_TRACE(fileMax);
    Run([fileMax](ReportSettings& s) { s.FileMax = fileMax; }, 0, true);
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(run.End, RunEnd::Failed);
    EXPECT_NE(run.Error.find("Individuals Per File"), std::string::npos) << run.Error;
    EXPECT_TRUE(Written().empty());
  }
}

// The run told to stop at its n-th question whether to, where a window lets Cancel be
// pressed. The family tree has six
// individuals and two surnames: numbering 1-6, records 7-12, surname list 13-14, index 15-20,
// GENDEX 21-26.
TEST_F(FamReportPages, CancelEndsEachStepAsPromised) {
  struct Case {
    const char* step;
    long at;  // the question told to stop: the numbering asks once, each record once
    std::set<std::string> files;
    std::string unfinished;  // the page left without its foot ("": none)
    std::string gendex;      // gendex.txt when written
    bool surnames = true;    // with the surname list and index, whose walk writes gendex.txt
  } cases[] = {
      {"numbering", 1, {"fam0001.htm"}, "fam0001.htm", ""},
      {"records", 5, {"fam0001.htm", "fam0002.htm"}, "fam0002.htm", ""},
      {"surname list",
       9,
       {"fam0001.htm", "fam0002.htm", "fam0003.htm", "famsurn.htm", "gendex.txt"},
       "famsurn.htm",
       ""},
      {"index",
       12,
       {"fam0001.htm", "fam0002.htm", "fam0003.htm", "famsurn.htm", "famindx.htm", "gendex.txt"},
       "famindx.htm",
       ""},
      {"gendex alone",
       9,
       {"fam0001.htm", "fam0002.htm", "fam0003.htm", "gendex.txt"},
       "",
       "fam0002.htm|ABEL|Ann /ABEL/|1899||1970||\r\n",
       false},
  };
  FamilyTree(fx.Tables());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    fs::remove_all(out);
    fs::create_directory(out);
    Run(
        [&c](ReportSettings& s) {
          FamilyOptions(s);
          if (!c.surnames) s.SurnameList = false;
        },
        c.at);

    EXPECT_EQ(run.End, RunEnd::Cancelled);
    EXPECT_GT(run.PagesWritten, 0);  // so a window goes
    EXPECT_EQ(Written(), c.files);
    for (const std::string& name : c.files) {
      if (name == "gendex.txt") continue;
      bool complete = Page(name).ends_with("</HTML>\r\n");
      EXPECT_EQ(complete, name != c.unfinished) << name;
    }
    if (c.files.contains("gendex.txt")) {
      EXPECT_EQ(Page("gendex.txt"), c.gendex);
    }
    if (std::string_view(c.step) == "records") {
      // Record 3 (the first of page 2) was written, record 4 not.
      EXPECT_NE(Page("fam0002.htm").find("<A NAME='I3'>"), std::string::npos);
      EXPECT_EQ(Page("fam0002.htm").find("<A NAME='I4'>"), std::string::npos);
    }
  }
}

TEST(NoteLinesTest, BreaksAtLineBreaksAndSpacesWithinEightyOneCharacters) {
  std::string x80(80, 'x');
  auto e = [](int n) {  // n UTF-8 "é", 2n bytes
    std::string text;
    for (int i = 0; i < n; ++i) text += "\xC3\xA9";
    return text;
  };
  struct Case {
    const char* name;
    std::string note;
    std::vector<std::string> lines;
  } cases[] = {
      {"line break", "Line one\r\nLine two", {"Line one", "Line two"}},
      {"empty line and trailing break", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"spaces trimmed, leading ones lost", "   indented  \r\n  x", {"indented", "x"}},
      {"nothing", "", {}},
      {"last piece shorter than the width", std::string(81, 'y'), {std::string(81, 'y')}},
      {"run without a space is cut after 81",
       std::string(100, 'z'),
       {std::string(81, 'z'), std::string(19, 'z')}},
      {"CR LF straddling the width stays together", x80 + "\r\nnext " + x80, {x80, "next", x80}},
      {"space at 81 ends the line", x80 + " tail", {x80, "tail"}},
      // The width counts characters, not bytes.
      {"81 two-byte characters fit a line", e(81), {e(81)}},
      {"a run of two-byte characters is cut after 81", e(90), {e(81), e(9)}},
      {"space at 81 after two-byte characters", e(80) + " tail", {e(80), "tail"}},
      {"a three-byte character counts one",
       "\xE2\x80\x94" + x80 + " tail",
       {"\xE2\x80\x94" + x80, "tail"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NoteLines(c.note), c.lines);
  }

  // Twenty 9-character words: lines of eight words, each ending where a space was.
  std::vector<std::string> words = NoteLines(WordsNote());
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].size(), 79u);
  EXPECT_EQ(words[0].substr(70), "w10000007");
  EXPECT_EQ(words[1].substr(0, 9), "w10000008");
  EXPECT_EQ(words[2].substr(words[2].size() - 9), "w10000019");
}

TEST(GendexLineTest, FieldsFromBirthOrChristeningAndDeathOrBurial) {
  struct Case {
    const char* name;
    GendexPerson person;
    bool omitted;
    const char* line;
  } cases[] = {
      {"the example",
       {"John", "SMITH", "3 MAR 1850", "Leeds", "", "", "", "", "12 APR 1900", ""},
       false,
       "fam0001.htm|SMITH|John /SMITH/|3 MAR 1850|Leeds|12 APR 1900||"},
      {"no dates at all", {"Given", "SURNAME"}, false, "fam0001.htm|SURNAME|Given /SURNAME/|||||"},
      {"birth place without a date",
       {"Ann", "Smith", "", "York"},
       false,
       "fam0001.htm|SMITH|Ann /Smith/|||||"},
      {"christening instead of birth",
       {"Bea", "JONES", "", "York", "7 MAR 1850", "St Mary"},
       false,
       "fam0001.htm|JONES|Bea /JONES/|7 MAR 1850|St Mary|||"},
      {"death date wins over the burial place",
       {"Carl", "JONES", "", "", "", "", "1 JAN 1900", "", "5 JAN 1900", "Hull"},
       false,
       "fam0001.htm|JONES|Carl /JONES/|||1 JAN 1900||"},
      {"burial date and place",
       {"D", "X", "", "", "", "", "", "Leeds", "5 JAN 1900", "Hull"},
       false,
       "fam0001.htm|X|D /X/|||5 JAN 1900|Hull|"},
      {"no given names, spaces trimmed",
       {"  ", " SMITH ", " 1850 ", " Leeds "},
       false,
       "fam0001.htm|SMITH| /SMITH/|1850|Leeds|||"},
      {"omission rule holds",
       {"Mary", "ABEL", "ABT 1901", "Bradford", "", "", "1990", "York"},
       true,
       "fam0001.htm|ABEL|Mary /ABEL/|||||"},
      {"separator inside a value",
       {"A|B", "C", "1850", "Cork | Ireland"},
       false,
       "fam0001.htm|C|A B /C/|1850|Cork   Ireland|||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GendexLine("fam0001.htm", c.person, c.omitted), c.line);
  }
}

TEST(SurnameLineTest, LineWrittenBeforeTheCountReachesEighty) {
  SurnameLine line;
  // Seven surnames of 8 characters count 70; one of 9 brings it to 79 and still fits.
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(line.Add("ABCDEFGH", "a"));
  EXPECT_FALSE(line.Add("ABCDEFGHI", "b"));
  // The count is now 81: any further surname starts a new line.
  EXPECT_EQ(line.Add("X", "c"), "aaaaaaab");
  EXPECT_EQ(line.Rest(), "c");
  // 3 + 77 = 80: written first.
  EXPECT_FALSE(line.Add(std::string(74, 'Y'), "d"));
  EXPECT_EQ(line.Add(std::string(77, 'Z'), "e"), "cd");
  // A surname of 80 characters on its own: the line before it is written (here empty).
  SurnameLine single;
  EXPECT_EQ(single.Add(std::string(80, 'L'), "f"), "");
  EXPECT_EQ(single.Rest(), "f");

  // Characters count, not bytes: eight surnames of eight two-byte letters count 80 and share
  // a line, as eight of eight ASCII letters do; the ninth starts the next.
  SurnameLine accented;
  std::string name;
  for (int i = 0; i < 8; ++i) name += "\xC3\x89";
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(accented.Add(name, "a"));
  EXPECT_EQ(accented.Add(name, "b"), "aaaaaaaa");
}

TEST(FamPagesTest, PageNumbersKeepAllTheirDigitsAboveFour) {
  FamPages pages{"fam", "htm", 2};
  struct Case {
    long long seqNo;
    const char* page;
  } cases[] = {{1, "fam0001.htm"},
               {2, "fam0001.htm"},
               {3, "fam0002.htm"},
               {19998, "fam9999.htm"},
               {19999, "fam10000.htm"},
               {20001, "fam10001.htm"},
               {2000000000, "fam1000000000.htm"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seqNo);
    EXPECT_EQ(pages.PageOf(c.seqNo), c.page);
  }
  EXPECT_EQ(pages.Page(10000), "fam10000.htm");
  EXPECT_EQ(pages.Href(3, 42), "fam0002.htm#I42");
}

}  // namespace
}  // namespace kw::report
