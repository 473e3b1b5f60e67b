// What readers met on the modern pages of the lineage reports: names with markup characters in
// headings, names without a surname, very deep descents on a narrow screen, white-space
// surnames, HTML inside notes, and classic markup in the register.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "common/Progress.h"
#include "db/Recordset.h"
#include "report/Generate.h"
#include "report/Renderer.h"
#include "report/ReportTypes.h"
#include "support/TreeFixture.h"

namespace kw::report {
namespace {

namespace fs = std::filesystem;

// Tom (I1) and Mary (I2) married without a date or place; their son Prince Albert (I3) has no
// surname; his daughter Ann (I4) a surname of a tab alone. Tom has a note with HTML in it.
const char* const kFamily =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Tom & Jerry /<Cat>/\n1 SEX M\n1 BIRT\n2 DATE 1800\n1 DEAT\n2 DATE 1870\n"
    "1 FAMS @F1@\n1 NOTE <b>Bold</b> first\n2 CONT second line\n"
    "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 BIRT\n2 DATE 1805\n1 DEAT\n2 DATE 1880\n"
    "1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Albert Augustus Charles //\n1 TITL Prince\n1 SEX M\n1 BIRT\n2 DATE 1830\n"
    "1 DEAT\n2 DATE 1890\n1 FAMC @F1@\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Ann /\t/\n1 SEX F\n1 BIRT\n2 DATE 1860\n1 DEAT\n2 DATE 1930\n1 FAMC @F2@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 CHIL @I4@\n"
    "0 TRLR\n";

class ModernLineageTest : public ::testing::Test {
 protected:
  void Import(const std::string& gedcom) {
    test::WriteFile(fx.dir / "family.ged", gedcom);
    fx.Import(fx.dir / "family.ged");
  }

  // A modern run of `type` from `start`; the files it wrote by name.
  std::map<std::string, std::string> Run(ReportType type, long long start) {
    ReportSettings s;
    s.Type = type;
    s.StartRin = start;
    s.Folder = (fx.dir / ("site" + std::to_string(++runs_))).string();
    fs::create_directory(s.Folder);
    s.Prefix = "P";
    s.FileMax = "3";
    s.SurnameList = s.InclNotes = true;
    s.PageStyle = 1;
    s.HideLiving = false;
    common::NoProgress none;
    RunResult result = Generate(*fx.tree, s, none);
    EXPECT_EQ(result.End, RunEnd::Completed) << result.Error;
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(s.Folder)) {
      files[entry.path().filename().string()] = test::ReadFile(entry.path());
    }
    return files;
  }

  test::TreeFixture fx;
  int runs_ = 0;
};

TEST_F(ModernLineageTest, NamesAreEscapedOnceAndReadWellWithoutASurname) {
  Import(kFamily);
  const struct {
    ReportType type;
    long long start;
  } cases[] = {{ReportType::DescendancyList, 1},
               {ReportType::ModifiedRegister, 1},
               {ReportType::AhnentafelList, 4},
               {ReportType::FamilyGroupRecords, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(ReportTypeName(c.type));
    const std::string page = Run(c.type, c.start)["P0001.htm"];
    // Every word comes from the phrasebook: no "[key]" of a phrase it lacks.
    EXPECT_FALSE(std::regex_search(page, std::regex("\\[[a-z]+\\.[A-Za-z.-]+\\]"))) << page;
    EXPECT_NE(page.find("Albert Augustus Charles, Prince"), std::string::npos) << page;
    EXPECT_EQ(page.find(" , Prince"), std::string::npos);
    EXPECT_EQ(page.find("&amp;amp;"), std::string::npos);
    EXPECT_EQ(page.find("&amp;lt;"), std::string::npos);
  }
  // The heading of a report of a person names them escaped once.
  for (const auto& [type, start, name] :
       {std::tuple{ReportType::DescendancyList, 1, "Tom &amp; Jerry &lt;CAT&gt;"},
        std::tuple{ReportType::AhnentafelList, 1, "Tom &amp; Jerry &lt;CAT&gt;"},
        std::tuple{ReportType::AhnentafelList, 3, "Albert Augustus Charles, Prince"}}) {
    const std::string page = Run(type, start)["P0001.htm"];
    EXPECT_NE(page.find("<small>of " + std::string(name) + "</small>"), std::string::npos) << page;
  }
}

// The register's sentences carry no classic markup and no stop set apart from its sentence.
TEST_F(ModernLineageTest, TheRegisterIsWrittenWithoutClassicMarkup) {
  Import(kFamily);
  const std::string page = Run(ReportType::ModifiedRegister, 1)["P0001.htm"];
  EXPECT_FALSE(std::regex_search(page, std::regex("<(P|OL|LI|BR|A|CENTER|FONT)[ >]"))) << page;
  EXPECT_FALSE(std::regex_search(page, std::regex("\\[[a-z]+\\.[A-Za-z.-]+\\]"))) << page;
  EXPECT_EQ(page.find(" ."), std::string::npos) << page;
  EXPECT_NE(page.find("Tom &amp; Jerry married Mary JONES."), std::string::npos) << page;
  EXPECT_NE(page.find("He had the following children:"), std::string::npos) << page;
}

// A note's HTML is shown as text and its line breaks kept, wherever the pages show notes.
TEST(ModernNoteTest, HtmlIsTextAndLineBreaksStay) {
  const struct {
    const char* note;
    std::vector<std::string> paragraphs;
  } cases[] = {
      {"<b>Bold</b> & more", {"&lt;b&gt;Bold&lt;/b&gt; &amp; more"}},
      {"one<br>two", {"one&lt;br&gt;two"}},
      {"first\r\nsecond", {"first<br>second"}},
      {"first\r\n\r\n  \r\nnext", {"first", "next"}},
      {"\r\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ModernNoteParagraphs(c.note), c.paragraphs) << c.note;
}

TEST_F(ModernLineageTest, NotesShowTheirHtmlAsText) {
  Import(kFamily);
  for (ReportType type : {ReportType::ModifiedRegister, ReportType::FamilyGroupRecords}) {
    SCOPED_TRACE(ReportTypeName(type));
    std::string pages;
    for (const auto& [name, text] : Run(type, 1)) pages += text;
    // Continuation lines join with a space when the tree is made.
    EXPECT_NE(pages.find("<p>&lt;b&gt;Bold&lt;/b&gt; first second line</p>"), std::string::npos)
        << pages;
    EXPECT_EQ(pages.find("<b>Bold"), std::string::npos);
  }
}

TEST_F(ModernLineageTest, AWhiteSpaceSurnameMakesNoEmptyLink) {
  Import(kFamily);
  const std::string list = Run(ReportType::FamilyGroupRecords, 1)["Psurn.htm"];
  EXPECT_FALSE(std::regex_search(list, std::regex(">\\s*</a>"))) << list;
  EXPECT_NE(list.find(">[no surname]</a>"), std::string::npos) << list;
}

// Seventy generations: the first eight indent, the rest stand at one place with their numbers.
TEST_F(ModernLineageTest, ADeepDescentKeepsItsIndentationWithinBounds) {
  std::string gedcom = "0 HEAD\n1 CHAR UTF-8\n";
  for (int g = 1; g <= 70; ++g) {
    const std::string n = std::to_string(g);
    gedcom += "0 @I" + n + "@ INDI\n1 NAME Heir " + n + " /Line/\n1 SEX M\n";
    if (g > 1) gedcom += "1 FAMC @F" + std::to_string(g - 1) + "@\n";
    if (g < 70) gedcom += "1 FAMS @F" + n + "@\n";
  }
  for (int g = 1; g < 70; ++g) {
    const std::string n = std::to_string(g);
    gedcom += "0 @F" + n + "@ FAM\n1 HUSB @I" + n + "@\n1 CHIL @I" + std::to_string(g + 1) + "@\n";
  }
  Import(gedcom + "0 TRLR\n");
  const std::string page = Run(ReportType::DescendancyList, 1)["P0001.htm"];
  EXPECT_NE(page.find("<ul><li><span class=\"gen\">8.</span>"), std::string::npos);
  EXPECT_NE(page.find("<ul class=\"deep\"><li><span class=\"gen\">9.</span>"), std::string::npos);
  EXPECT_NE(page.find("<ul class=\"deep\"><li><span class=\"gen\">70.</span>"), std::string::npos);
  const std::string css = Run(ReportType::DescendancyList, 1)["kinweaver.css"];
  EXPECT_NE(css.find(".outline ul.deep { padding-left: 0;"), std::string::npos);
}

}  // namespace
}  // namespace kw::report
