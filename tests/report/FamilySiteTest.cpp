// The family web site: what a person page shows and withholds, where the pages lie, the media
// copied or listed as missing, and the words the search finds people by.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/Collation.h"
#include "common/Progress.h"
#include "report/Generate.h"
#include "report/SiteReport.h"
#include "report/SiteSearch.h"
#include "support/TreeFixture.h"

namespace kw::report {
namespace {

namespace fs = std::filesystem;

// A 2x2 PNG.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00"
    "\x02\x00\x00\x00\x02\x08\x02\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x10\x49\x44"
    "\x41\x54\x78\x9c\x63\x38\xe0\xa0\x00\x44\x0c\x10\x0a\x00\x22\x0e\x04\x81\x11\x98"
    "\x29\xd5\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    73);

int ThisYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

// Rosa (I1) has dates in three forms, a note with markup, a cited birth and two pictures, one of
// which is missing; her daughter Quintessa (I2) was born 20 years ago and is living.
std::string Family() {
  return "0 HEAD\n1 CHAR UTF-8\n"
         "0 @I1@ INDI\n1 NAME Rosa Emilia /Vance/\n2 NICK Rosie\n1 NAME Rose /Vance/\n2 TYPE aka\n"
         "1 SEX F\n1 BIRT\n2 DATE ABT 1850\n2 PLAC Lisbon, Portugal\n2 SOUR @S1@\n3 PAGE p. 4\n"
         "1 RESI\n2 DATE in the spring of that year\n"
         "1 DEAT\n2 DATE 3 MAR 1921\n2 AGE 71y\n"
         "1 NOTE She wrote <i>letters</i>\n2 CONT every week.\n"
         "1 OBJE\n2 FILE pic.png\n2 TITL Rosa at home\n"
         "1 OBJE\n2 FILE gone.jpg\n2 TITL A lost picture\n"
         "1 FAMS @F1@\n"
         "0 @I2@ INDI\n1 NAME Quintessa /Vance/\n1 SEX F\n1 BIRT\n2 DATE 5 JUN " +
         std::to_string(ThisYear() - 20) +
         "\n2 PLAC Porto\n1 OCCU Pilot\n1 NOTE Secret\n1 FAMC @F1@\n"
         "0 @F1@ FAM\n1 WIFE @I1@\n1 CHIL @I2@\n"
         "0 @S1@ SOUR\n1 TITL Register of Santa Maria\n"
         "0 TRLR\n";
}

class FamilySiteTest : public ::testing::Test {
 protected:
  FamilySiteTest() {
    test::WriteFile(dir / "family.ged", Family());
    std::ofstream(dir / "pic.png", std::ios::binary) << kPng;
    fx.Import(dir / "family.ged");
    ReportSettings s;
    s.Type = ReportType::FamilyWebSite;
    s.Folder = (dir / "site").string();
    fs::create_directory(s.Folder);
    s.Prefix = "KW";
    s.HideLiving = true;
    s.MediaFolder = dir.Path().string();
    common::NoProgress none;
    result = Generate(*fx.tree, s, none);
  }
  std::string Page(const std::string& name) const {
    return test::ReadFile(dir.Path() / "site" / name);
  }

  test::TreeFixture fx;
  test::TempDir& dir = fx.dir;
  RunResult result;
};

TEST_F(FamilySiteTest, APersonPageShowsTheWholeRecord) {
  ASSERT_EQ(result.End, RunEnd::Completed) << result.Error;
  EXPECT_NE(result.Privacy.find(" 0 found"), std::string::npos) << result.Privacy;
  const std::string page = Page(PersonPagePath(1));
  for (const char* shown : {
           "Rosa Emilia Vance", "\u201cRosie\u201d", "Rose Vance", "(aka)",  // every name
           "about 1850", "3 March 1921",                                     // dates in English
           "in the spring of that year",  // a date that does not parse, as written
           "age 71y",                     // the age at death
           "She wrote &lt;i&gt;letters&lt;/i&gt;<br>every week.",  // markup as text, lines kept
           "href=\"../../source/",                                 // the citation's source
           "href=\"#cite-",                                        // the reference to its footnote
           "Register of Santa Maria</a>, p. 4",                    // the footnote
           "href=\"../../place/",                                  // the place's page
           "media/thumb/",                                         // the picture's thumbnail
           "A lost picture",                                       // the missing one named
           "<svg class=\"pedigree\"",                              // the chart
       }) {
    EXPECT_NE(page.find(shown), std::string::npos) << shown << "\n" << page;
  }
  // The events in date order: born, the undated-by-parse residence last.
  EXPECT_LT(page.find(">Born<"), page.find(">Died<"));
  EXPECT_LT(page.find(">Died<"), page.find(">Residence<"));
  EXPECT_TRUE(fs::exists(dir / "site" / "media" / "thumb"));
  const std::string gallery = Page("media.html");
  EXPECT_NE(gallery.find("file not found"), std::string::npos);
  EXPECT_NE(gallery.find("gone.jpg"), std::string::npos);
}

TEST_F(FamilySiteTest, ALivingPersonsPageWithholdsTheirDetails) {
  ASSERT_EQ(result.End, RunEnd::Completed) << result.Error;
  const std::string page = Page(PersonPagePath(2));
  EXPECT_NE(page.find("Living VANCE"), std::string::npos);
  for (const char* withheld : {"Quintessa", "Porto", "Pilot", "Secret", "5 June"}) {
    EXPECT_EQ(page.find(withheld), std::string::npos) << withheld;
  }
  // Nor does the search know her.
  for (const auto& entry : fs::directory_iterator(dir / "site")) {
    if (entry.path().extension() != ".js") continue;
    EXPECT_EQ(test::ReadFile(entry.path()).find("quintessa"), std::string::npos) << entry.path();
  }
}

// A lineage report written into the site's folder links its names to the person pages.
TEST_F(FamilySiteTest, ALineageReportInTheSitesFolderLinksToPersonPages) {
  ASSERT_EQ(result.End, RunEnd::Completed) << result.Error;
  ReportSettings s;
  s.Type = ReportType::DescendancyList;
  s.PageStyle = 1;
  s.StartRin = 1;
  s.Folder = (dir / "site").string();
  s.Prefix = "DL";
  s.Extension = "html";
  s.HideLiving = true;
  common::NoProgress none;
  const RunResult lineage = Generate(*fx.tree, s, none);
  ASSERT_EQ(lineage.End, RunEnd::Completed) << lineage.Error;
  std::string pages;
  for (const auto& entry : fs::directory_iterator(dir / "site")) {
    if (entry.path().filename().string().starts_with("DL")) pages += test::ReadFile(entry.path());
  }
  EXPECT_NE(pages.find("href=\"person/0/1.html\""), std::string::npos) << pages;
}

TEST(FamilySitePaths, PagesLieInFoldersOfAThousand) {
  EXPECT_EQ(PersonPagePath(7), "person/0/7.html");
  EXPECT_EQ(PersonPagePath(1234), "person/1/1234.html");
  EXPECT_EQ(PersonPagePath(1000000), "person/1000/1000000.html");
  EXPECT_EQ(SourcePagePath(2925), "source/2/2925.html");
  EXPECT_EQ(PlacePagePath(3), "place/0/3.html");
}

TEST(FamilySiteSearch, WordsOfNames) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
  };
  for (const Case& c : std::vector<Case>{
           {"José-María O'Brien", {"jose", "maria", "o", "brien"}},
           {"  Anna  ANNA anna ", {"anna"}},
           {"Łukasz Żółć", {"łukasz", "zoł\u0107"}},
           {"", {}},
       }) {
    std::vector<std::string> words;
    SearchWords(common::FoldForSearch(c.name), words);
    // FoldForSearch keeps letters that do not decompose; compare with its own result.
    std::vector<std::string> expected;
    for (const std::string& w : c.words) expected.push_back(common::FoldForSearch(w));
    EXPECT_EQ(words, expected) << c.name;
  }
}

}  // namespace
}  // namespace kw::report
