// The modern page style: every report's pages and the files around them, links that resolve,
// the living withheld, and the A-Z sections of the index.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/Progress.h"
#include "common/Text.h"
#include "db/Recordset.h"
#include "db/TreeFiles.h"
#include "report/Generate.h"
#include "report/ReportRun.h"
#include "report/SurnameList.h"
#include "support/TreeFixture.h"

namespace kw::report {
namespace {

namespace fs = std::filesystem;

int ThisYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

// Henry and Edith are the parents of both John and Jane, who married each other's cousins
// rather than each other: Henry is an ancestor of Ann along two lines. Ann was born 20 years ago
// and has no death: she is living. One person has no name at all, Zoë Ångström a note.
std::string Family() {
  const std::string young = std::to_string(ThisYear() - 20);
  return "0 HEAD\n1 CHAR UTF-8\n"
         "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC Leeds\n"
         "1 DEAT\n2 DATE 1970\n1 FAMC @F1@\n1 FAMS @F2@\n"
         "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 BIRT\n2 DATE 1902\n1 DEAT\n2 DATE 1980\n"
         "1 FAMC @F3@\n1 FAMS @F2@\n"
         "0 @I3@ INDI\n1 NAME Ann Rosalind /Smith/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR " +
         young +
         "\n2 PLAC Whitby Hospital\n1 FAMC @F2@\n"
         "0 @I4@ INDI\n1 NAME Henry /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1870\n1 DEAT\n2 DATE 1940\n"
         "1 FAMS @F1@\n1 FAMS @F4@\n"
         "0 @I5@ INDI\n1 NAME Zoë /Ångström/\n1 SEX F\n1 BIRT\n2 DATE 1875\n1 DEAT\n2 DATE 1950\n"
         "1 NOTE First line\n2 CONT second line\n2 CONT\n2 CONT A new paragraph\n1 FAMS @F1@\n"
         "0 @I6@ INDI\n1 SEX F\n1 FAMS @F4@\n"
         "0 @I7@ INDI\n1 NAME Edna /Jones/\n1 SEX F\n1 BIRT\n2 DATE 1880\n1 DEAT\n2 DATE 1960\n"
         "1 FAMC @F4@\n1 FAMS @F3@\n"
         "0 @F1@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I1@\n"
         "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 12 JUN 1925\n1 CHIL @I3@\n"
         "0 @F3@ FAM\n1 WIFE @I7@\n1 CHIL @I2@\n"
         "0 @F4@ FAM\n1 HUSB @I4@\n1 WIFE @I6@\n1 CHIL @I7@\n"
         "0 TRLR\n";
}

class ModernPagesTest : public ::testing::Test {
 protected:
  ModernPagesTest() {
    test::WriteFile(dir / "family.ged", Family());
    fx.Import(dir / "family.ged");
  }

  long long RinOf(const std::string& given) {
    db::Recordset& indi = *tree->IndiTbl;
    for (indi.MoveFirst(); !indi.Eof(); indi.MoveNext()) {
      if (common::Trim(indi["GivenNames"].AsText()) == given) return indi["RIN"].AsLong();
    }
    ADD_FAILURE() << given << " is not in the tree";
    return 0;
  }

  // A modern run of `type` into a folder of its own; the files it wrote by name.
  std::map<std::string, std::string> Run(ReportType type, bool hideLiving = true,
                                         const std::string& start = "Ann Rosalind") {
    ReportSettings s;
    s.Type = type;
    s.StartRin =
        RinOf(type == ReportType::DescendancyList || type == ReportType::ModifiedRegister ? "Henry"
                                                                                          : start);
    s.Folder = (dir / ("site" + std::to_string(++runs))).string();
    fs::create_directory(s.Folder);
    s.Prefix = "P";
    s.FileMax = "3";
    s.SurnameList = s.Gendex = s.InclNotes = true;
    s.UseTitle = true;
    s.BannTitle = "The Smiths";
    s.PageStyle = 1;
    s.HideLiving = hideLiving;
    common::NoProgress none;
    result = Generate(*tree, s, none);
    EXPECT_EQ(result.End, RunEnd::Completed) << result.Error;
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(s.Folder)) {
      files[entry.path().filename().string()] = test::ReadFile(entry.path());
    }
    return files;
  }

  test::TreeFixture fx;
  test::TempDir& dir = fx.dir;
  std::unique_ptr<db::Tree>& tree = fx.tree;
  RunResult result;
  int runs = 0;
};

// Every link of every page leads to a file of the site and, with a fragment, to an element of
// that page with that id.
void ExpectLinksResolve(const std::map<std::string, std::string>& files) {
  std::map<std::string, std::set<std::string>> ids;
  const std::regex id(" id=\"([^\"]+)\"");
  for (const auto& [name, text] : files) {
    for (std::sregex_iterator m(text.begin(), text.end(), id), end; m != end; ++m) {
      ids[name].insert((*m)[1]);
    }
  }
  const std::regex link("(?:href|src)=\"([^\"#:]*)(?:#([^\"]*))?\"");
  for (const auto& [name, text] : files) {
    for (std::sregex_iterator m(text.begin(), text.end(), link), end; m != end; ++m) {
      std::string target = (*m)[1].str().empty() ? name : (*m)[1].str();
      ASSERT_TRUE(files.contains(target)) << name << " links to " << m->str();
      if ((*m)[2].matched && !(*m)[2].str().empty()) {
        EXPECT_TRUE(ids[target].contains((*m)[2])) << name << " links to " << m->str();
      }
    }
  }
}

TEST_F(ModernPagesTest, EveryReportWritesAWholeSiteWhoseLinksResolve) {
  for (ReportType type : {ReportType::FamilyGroupRecords, ReportType::DescendancyList,
                          ReportType::ModifiedRegister, ReportType::AhnentafelList}) {
    SCOPED_TRACE(ReportTypeName(type));
    std::map<std::string, std::string> files = Run(type);
    EXPECT_TRUE(result.FirstPage.ends_with("index.html")) << result.FirstPage;
    for (const char* shared : {"index.html", "kinweaver.css", "Psearch.js"}) {
      EXPECT_TRUE(files.contains(shared)) << shared;
    }
    for (const auto& [name, text] : files) {
      if (!name.ends_with(".htm") && !name.ends_with(".html")) continue;
      SCOPED_TRACE(name);
      EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF<!DOCTYPE html>\r\n<html lang=\"en\">"));
      EXPECT_NE(text.find("<meta name=\"viewport\""), std::string::npos);
      EXPECT_NE(
          text.find(name == "index.html" ? "<title>The Smiths" : "<title>" + ReportTypeName(type)),
          std::string::npos);
      EXPECT_NE(text.find("id=\"kw-q\""), std::string::npos);
      EXPECT_TRUE(text.ends_with("</footer>\r\n</body>\r\n</html>\r\n"));
      // No classic markup in a modern page.
      EXPECT_EQ(text.find("<FONT"), std::string::npos);
      EXPECT_EQ(text.find("<CENTER"), std::string::npos);
    }
    ExpectLinksResolve(files);
    EXPECT_EQ(result.Privacy.find("privacy: 1 living person withheld, 0 found in "), 0u)
        << result.Privacy;
  }
}

TEST_F(ModernPagesTest, TheLivingAppearAsLivingAndTheirSurnameOnly) {
  const std::string given = "Ann Rosalind";
  const std::string born = "3 MAR " + std::to_string(ThisYear() - 20);
  for (ReportType type : {ReportType::FamilyGroupRecords, ReportType::DescendancyList,
                          ReportType::ModifiedRegister, ReportType::AhnentafelList}) {
    SCOPED_TRACE(ReportTypeName(type));
    bool shown = false;
    for (const auto& [name, text] : Run(type)) {
      EXPECT_EQ(text.find(given), std::string::npos) << name;
      EXPECT_EQ(text.find(born), std::string::npos) << name;
      EXPECT_EQ(text.find("Whitby"), std::string::npos) << name;
      shown = shown || text.find("Living SMITH") != std::string::npos;
    }
    EXPECT_TRUE(shown);
    // Without privacy everybody is shown as in the tree.
    bool named = false;
    for (const auto& [name, text] : Run(type, false)) {
      named = named || text.find(given) != std::string::npos;
    }
    EXPECT_TRUE(named);
  }
  // The living are left out of GENDEX.
  std::map<std::string, std::string> family = Run(ReportType::FamilyGroupRecords);
  EXPECT_EQ(family["gendex.txt"].find("SMITH|Living"), std::string::npos);
  EXPECT_EQ(family["gendex.txt"].find("Ann"), std::string::npos);
  EXPECT_NE(family["gendex.txt"].find("Henry /SMITH/"), std::string::npos);
  EXPECT_EQ(result.Privacy.find("privacy: 1 living person withheld"), 0u);
}

TEST_F(ModernPagesTest, RecordsHaveHeadingsListsAndNoteParagraphs) {
  std::map<std::string, std::string> files = Run(ReportType::FamilyGroupRecords, false);
  std::string all;
  for (const auto& [name, text] : files) all += text;
  // Continuation lines join with a space when the tree is made.
  EXPECT_NE(all.find("<h3>Notes</h3>\r\n<p>First line second line  A new paragraph</p>"),
            std::string::npos);
  EXPECT_NE(all.find("<h2 class=\"name\">[no name]</h2>"), std::string::npos);
  EXPECT_NE(all.find("<dt>Married</dt><dd>12 JUN 1925</dd>"), std::string::npos);
  // The index files Ångström under A, with the A-Z bar.
  ASSERT_TRUE(files.contains("Pindx-A.htm"));
  EXPECT_NE(files["Pindx-A.htm"].find("ÅNGSTRÖM, Zoë"), std::string::npos);
  EXPECT_NE(files["Psurn.htm"].find("<td>1875\u20131950</td>"), std::string::npos);
}

TEST_F(ModernPagesTest, AnAncestorMetAgainIsWrittenOnceAndReferredTo) {
  std::map<std::string, std::string> files = Run(ReportType::AhnentafelList, false);
  const std::string& page = files["P0001.htm"];
  // Ann 1; John 2, Mary 3; Henry 4 (John's father) and 14 (Edna's father, Mary's grandfather).
  const std::string henry = "id=\"I" + std::to_string(RinOf("Henry")) + "\"";
  EXPECT_NE(page.find(henry), std::string::npos);
  EXPECT_EQ(page.find(henry, page.find(henry) + 1), std::string::npos);
  EXPECT_NE(page.find("<span class=\"num\">14.</span> Henry SMITH, see <a href=\"#I" +
                      std::to_string(RinOf("Henry")) + "\">4</a>"),
            std::string::npos)
      << page;
}

TEST(IndexSectionTest, NamesFileUnderTheLetterTheySortUnder) {
  struct Case {
    const char* surname;
    const char* section;
  } cases[] = {{"Smith", "S"}, {"smith", "S"},  {"Ångström", "A"}, {"Élise", "E"},
               {"", "0"},      {"  ", "0"},     {"123", "0"},      {"'t Hooft", "0"},
               {"Zwart", "Z"}, {"Иванов", "1"}, {"ÆTHEL", "A"}};
  for (const Case& c : cases) {
    EXPECT_EQ(IndexSection(c.surname), c.section) << c.surname;
    // The hint of the name before gives the same answer.
    EXPECT_EQ(IndexSection(c.surname, "A"), c.section) << c.surname;
  }
  EXPECT_EQ(SectionLabel("0"), "#");
  EXPECT_EQ(SectionLabel("1"), "Other");
}

}  // namespace
}  // namespace kw::report
