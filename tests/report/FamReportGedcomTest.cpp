// The Family Group Records of every real GEDCOM file beside the repository (../shared/gedcom),
// imported by the program's own import: every link lands on a page and an anchor that exist,
// the index and gendex.txt hold one entry per individual, every page is whole and has no blank
// line. Skipped, with a message, when the files are absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "db/Recordset.h"
#include "report/FamReportTest.h"

namespace kw::report {
namespace {

namespace fs = std::filesystem;

using test::SharedGedcom;

// The values of every `attribute`='...' in a page ("<A NAME": the anchors).
std::vector<std::string> Values(std::string_view page, std::string_view attribute) {
  std::vector<std::string> values;
  std::string marker = std::string(attribute) + "='";
  for (std::size_t at = page.find(marker); at != std::string_view::npos;
       at = page.find(marker, at)) {
    at += marker.size();
    std::size_t end = page.find('\'', at);
    values.emplace_back(page.substr(at, end - at));
  }
  return values;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

class FamReportGedcomTest : public FamReportTest,
                            public ::testing::WithParamInterface<std::string> {};

TEST_P(FamReportGedcomTest, LinksIndexAndGendexAreWhole) {
  if (GetParam().empty()) {
    GTEST_SKIP() << "no GEDCOM files in " << SharedGedcom() << ": the shared samples are absent";
  }
  fs::path gedcom = SharedGedcom() / GetParam();
  fx.Import(gedcom);
  long individuals = fx.Tables().IndiTbl->RecordCount();
  if (individuals == 0) GTEST_SKIP() << GetParam() << " holds no individuals";

  Run([](ReportSettings& s) {
    s.FileMax = "25";
    s.SurnameList = true;
    s.Gendex = true;
    s.InclNotes = true;
  });
  ASSERT_TRUE(refused.empty());
  ASSERT_EQ(run.End, RunEnd::Completed);

  std::map<std::string, std::string> pages;
  for (const std::string& name : Written()) {
    if (name.ends_with(".htm")) pages[name] = Page(name);
  }
  std::map<std::string, std::set<std::string>> anchors;
  for (const auto& [name, text] : pages) {
    for (std::string& anchor : Values(text, "<A NAME")) anchors[name].insert(std::move(anchor));
  }
  for (const auto& [name, text] : pages) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(text.ends_with("</HTML>\r\n"));
    for (std::string_view line : Lines(text)) {
      ASSERT_NE(line.find_first_not_of(" \t"), std::string_view::npos) << "a blank line";
    }
    for (const std::string& href : Values(text, "HREF")) {
      std::size_t hash = href.find('#');
      std::string target = href.substr(0, hash);
      ASSERT_TRUE(pages.contains(target)) << "a link to a missing page: " << href;
      if (hash != std::string::npos) {
        ASSERT_TRUE(anchors[target].contains(href.substr(hash + 1)))
            << "a link to a missing anchor: " << href;
      }
    }
  }

  // The index names everybody once; so does gendex.txt, seven fields a line.
  EXPECT_EQ(static_cast<long>(anchors["famindx.htm"].size()), individuals);
  EXPECT_EQ(static_cast<long>(Values(pages["famindx.htm"], "<A NAME").size()), individuals);
  std::vector<std::string_view> gendex;
  std::string gendexText = Page("gendex.txt");
  gendex = Lines(gendexText);
  EXPECT_EQ(static_cast<long>(gendex.size()), individuals);
  for (std::string_view line : gendex) {
    ASSERT_EQ(std::count(line.begin(), line.end(), '|'), 7) << line;
    ASSERT_TRUE(line.ends_with('|')) << line;
    ASSERT_TRUE(pages.contains(std::string(line.substr(0, line.find('|'))))) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Shared, FamReportGedcomTest,
                         ::testing::ValuesIn(test::SharedGedcomFiles()),
                         [](const ::testing::TestParamInfo<std::string>& file) {
                           std::string name = file.param.empty() ? "none" : file.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace kw::report
