// The report run called as a library user would: a tree made and filled by the operations, then
// Generate with plain settings and a progress of the test's own; no window, no host, no App.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Progress.h"
#include "common/Text.h"
#include "db/Recordset.h"
#include "db/TreeFiles.h"
#include "report/Generate.h"
#include "report/ReportRun.h"
#include "report/ReportTypes.h"
#include "support/TreeFixture.h"

namespace kw::report {
namespace {

namespace fs = std::filesystem;

// William is John's father; John and Mary have a daughter, Ann.
constexpr const char* kFamily =
    "0 HEAD\n"
    "0 @I1@ INDI\n"
    "1 NAME John /Smith/\n"
    "1 SEX M\n"
    "1 BIRT\n"
    "2 DATE 1 JAN 1900\n"
    "2 PLAC Leeds\n"
    "1 FAMC @F1@\n"
    "1 FAMS @F2@\n"
    "0 @I2@ INDI\n"
    "1 NAME Mary /Jones/\n"
    "1 SEX F\n"
    "1 FAMS @F2@\n"
    "0 @I3@ INDI\n"
    "1 NAME Ann /Smith/\n"
    "1 SEX F\n"
    "1 BIRT\n"
    "2 DATE 1925\n"
    "1 FAMC @F2@\n"
    "0 @I4@ INDI\n"
    "1 NAME William /Smith/\n"
    "1 SEX M\n"
    "1 FAMS @F1@\n"
    "0 @F1@ FAM\n"
    "1 HUSB @I4@\n"
    "1 CHIL @I1@\n"
    "0 @F2@ FAM\n"
    "1 HUSB @I1@\n"
    "1 WIFE @I2@\n"
    "1 MARR\n"
    "2 DATE 1920\n"
    "1 CHIL @I3@\n"
    "0 TRLR\n";

// Records the status texts and says stop from the `stopAt`-th question on (0: never).
class TestProgress : public common::Progress {
 public:
  explicit TestProgress(int stopAt = 0) : stopAt_(stopAt) {}
  void Step(std::string_view text, long long, long long) override { statuses.emplace_back(text); }
  bool Cancelled() override {
    ++questions;
    return stopAt_ > 0 && questions >= stopAt_;
  }

  std::vector<std::string> statuses;
  int questions = 0;

 private:
  int stopAt_;
};

class GenerateTest : public ::testing::Test {
 protected:
  explicit GenerateTest(const char* gedcom = kFamily) {
    test::WriteFile(dir / "family.ged", gedcom);
    fx.Import(dir / "family.ged");
    fs::create_directory(out);
  }

  // The RIN the import gave the person with these given names.
  long long RinOf(const std::string& given) {
    db::Recordset& indi = *tree->IndiTbl;
    for (indi.MoveFirst(); !indi.Eof(); indi.MoveNext()) {
      if (common::Trim(indi["GivenNames"].AsText()) == given) return indi["RIN"].AsLong();
    }
    ADD_FAILURE() << given << " is not in the tree";
    return 0;
  }

  ReportSettings Settings(ReportType type, const std::string& prefix,
                          const std::string& start = "John") {
    ReportSettings s;
    s.Type = type;
    s.StartRin = RinOf(start);
    s.Folder = out.string();
    s.Prefix = prefix;
    s.FileMax = "25";
    s.SurnameList = type == ReportType::FamilyGroupRecords;
    s.Gendex = type == ReportType::FamilyGroupRecords;
    s.BannTitle = "The Smiths";
    s.HideLiving = false;
    return s;
  }

  std::string Page(const std::string& name) { return test::ReadFile(out / name); }

  test::TreeFixture fx;
  test::TempDir& dir = fx.dir;
  std::unique_ptr<db::Tree>& tree = fx.tree;
  fs::path out = dir / "site";
};

TEST_F(GenerateTest, EveryReportWritesItsPagesWithoutAWindow) {
  struct Case {
    ReportType type;
    const char* prefix;
    const char* firstPage;
    std::vector<std::string> files;  // written by the run
    const char* page;                // a page of the run and lines it holds
    std::vector<std::string> lines;
  } cases[] = {
      {ReportType::DescendancyList,
       "DL",
       "DL0001.htm",
       {"DL0001.htm"},
       "DL0001.htm",
       {" <TITLE>Descendancy List</TITLE>",
        "<DL><DT>1. <FONT SIZE='+1' COLOR=#0000FF>John SMITH</FONT> - b. 1 JAN 1900",
        "<DT>+<FONT SIZE='+1' COLOR=#0000FF>Mary JONES</FONT> - m. 1920",
        "<DL><DT>2. <FONT SIZE='+1' COLOR=#0000FF>Ann SMITH</FONT> - b. 1925"}},
      {ReportType::ModifiedRegister,
       "MR",
       "MR0001.htm",
       {"MR0001.htm"},
       "MR0001.htm",
       {" <TITLE>Modified Register</TITLE>", "<P>John is the son of William SMITH. ",
        "He was born 1 JAN 1900 at Leeds. ", "<P>John married Mary JONES 1920. ",
        "<P>They had the following children:", "<LI> (F) - 2  Ann SMITH"}},
      {ReportType::FamilyGroupRecords,
       "FR",
       "FRsurn.htm",
       {"FR0001.htm", "FRsurn.htm", "FRindx.htm", "gendex.txt"},
       "FR0001.htm",
       {" <TITLE>Family Group Records</TITLE>",
        "<I>Father..: </I><A HREF='FR0001.htm#I" + std::to_string(RinOf("William")) +
            "'>William SMITH</A><BR>",
        "<I>Born.........: </I>1 JAN 1900, Leeds<BR>"}},
      {ReportType::AhnentafelList,
       "AH",
       "AH0001.htm",
       {"AH0001.htm"},
       "AH0001.htm",
       {" <TITLE>Ahnentafel List</TITLE>",
        "<BR>&nbsp;&nbsp;&nbsp;&nbsp;1 <FONT SIZE='+1' COLOR=#0000FF>John SMITH</FONT>  - b. 1 JAN "
        "1900",
        "<BR>&nbsp;&nbsp;&nbsp;&nbsp;2 <FONT SIZE='+1' COLOR=#0000FF>William SMITH</FONT> "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    TestProgress progress;
    RunResult result = Generate(*tree, Settings(c.type, c.prefix), progress);
    EXPECT_EQ(result.End, RunEnd::Completed) << result.Error;
    EXPECT_EQ(result.FirstPage, fs::absolute(out / c.firstPage).string());
    EXPECT_EQ(result.PagesWritten, static_cast<long long>(c.files.size()));
    for (const std::string& file : c.files) EXPECT_TRUE(fs::exists(out / file)) << file;
    std::string page = Page(c.page);
    for (const std::string& line : c.lines) {
      EXPECT_NE(page.find(line + "\r\n"), std::string::npos) << line << "\n" << page;
    }
    EXPECT_TRUE(page.ends_with("</BODY>\r\n</HTML>\r\n"));
    ASSERT_FALSE(progress.statuses.empty());
    EXPECT_EQ(progress.statuses[0], "Initializing...");
    EXPECT_GT(progress.questions, 0);
  }
  // The Family Group Records lowered "25" to the four individuals of the tree, and say so.
  TestProgress progress;
  EXPECT_EQ(
      Generate(*tree, Settings(ReportType::FamilyGroupRecords, "FR"), progress).LoweredFileMax,
      "4");
  EXPECT_NE(test::ReadFile(out / "gendex.txt")
                .find("FR0001.htm|SMITH|John /SMITH/|1 JAN 1900|Leeds|||\r\n"),
            std::string::npos);
}

TEST_F(GenerateTest, ACancelEndsTheRunAtTheQuestionThatSaidStopAndLeavesTheFolderAsItWas) {
  // The descendancy list asks before each person: stopped at the second, the run ends there,
  // and the folder keeps the pages of the run before (and the user's own file) as they were,
  // with nothing of the cancelled run left in it.
  // A staging folder a killed run left a day ago goes; one of a run that may still be going
  // stays.
  const fs::path old = out / ".kinweaver-run-old123";
  const fs::path recent = out / ".kinweaver-run-new123";
  for (const fs::path& left : {old, recent}) {
    fs::create_directory(left);
    test::WriteFile(left / "P0001.htm", "half a page");
  }
  fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(25));
  TestProgress all;
  ReportSettings settings = Settings(ReportType::DescendancyList, "DL");
  ASSERT_EQ(Generate(*tree, settings, all).End, RunEnd::Completed);
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::exists(recent / "P0001.htm"));
  fs::remove_all(recent);
  const std::string before = Page("DL0001.htm");
  test::WriteFile(out / "mine.txt", "my notes");
  settings.BannTitle = "Another title";
  TestProgress second(2);
  RunResult cut = Generate(*tree, settings, second);
  EXPECT_EQ(cut.End, RunEnd::Cancelled);
  EXPECT_TRUE(cut.FirstPage.empty());
  EXPECT_EQ(cut.PagesWritten, 1);
  EXPECT_EQ(second.questions, 2);
  EXPECT_EQ(Page("DL0001.htm"), before);
  EXPECT_EQ(test::ReadFile(out / "mine.txt"), "my notes");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DL0001.htm", "mine.txt"}));

  // The register stopped during its walk writes no page at all.
  TestProgress first(1);
  RunResult none = Generate(*tree, Settings(ReportType::ModifiedRegister, "MR"), first);
  EXPECT_EQ(none.End, RunEnd::Cancelled);
  EXPECT_EQ(none.PagesWritten, 0);
  EXPECT_FALSE(fs::exists(out / "MR0001.htm"));
}

TEST_F(GenerateTest, AFailureLeavesTheFolderAsItWasAndSaysWhy) {
  ReportSettings settings = Settings(ReportType::DescendancyList, "DL");
  settings.OmitDates = true;
  settings.AftYear = "soon";  // needed for John's line, after the head is written
  TestProgress progress;
  RunResult result = Generate(*tree, settings, progress);
  EXPECT_EQ(result.End, RunEnd::Failed);
  EXPECT_EQ(result.Error, "The year of \"Omit Dates if born after\" is not a number: \"soon\"");
  EXPECT_TRUE(result.FirstPage.empty());
  EXPECT_TRUE(fs::is_empty(out));

  settings = Settings(ReportType::AhnentafelList, "AH");
  settings.Folder = (dir / "missing").string();
  result = Generate(*tree, settings, progress);
  EXPECT_EQ(result.End, RunEnd::Failed);
  EXPECT_NE(result.Error.find((dir / "missing" / "AH0001.htm").string()), std::string::npos)
      << result.Error;

  // No report chosen: nothing is written, and that is no failure.
  result = Generate(*tree, Settings(ReportType::None, "XX"), progress);
  EXPECT_EQ(result.End, RunEnd::Completed);
  EXPECT_TRUE(result.FirstPage.empty());
  EXPECT_EQ(result.PagesWritten, 0);
}

}  // namespace
}  // namespace kw::report

namespace kw::report {
namespace {

// Pages kept in memory: the lines of each page, as a sink hands them over (blank lines dropped,
// as a page file drops them).
class MemoryPages final : public PageSink {
 public:
  void Open(std::string_view name, Kind kind) override {
    open_ = std::string(name);
    pages[open_] = kind == Kind::WebPage ? "\xEF\xBB\xBF" : "";
  }
  void WriteHTMLLine(std::string_view line) override {
    if (common::Trim(line).empty()) return;
    pages[open_] += std::string(line) + "\r\n";
  }
  void Close() override { open_.clear(); }
  void Abandon() noexcept override { open_.clear(); }

  std::map<std::string, std::string> pages;

 private:
  std::string open_;
};

// Another sink takes the same pages a run writes into its folder, byte for byte.
TEST_F(GenerateTest, APageSinkTakesTheSamePagesAsTheFolder) {
  for (ReportType type : {ReportType::DescendancyList, ReportType::ModifiedRegister,
                          ReportType::FamilyGroupRecords, ReportType::AhnentafelList}) {
    SCOPED_TRACE(ReportTypeName(type));
    const ReportSettings settings = Settings(type, "PS");
    for (const auto& entry : fs::directory_iterator(out)) fs::remove(entry.path());
    common::NoProgress none;
    ASSERT_EQ(Generate(*tree, settings, none).End, RunEnd::Completed);
    MemoryPages memory;
    RunResult kept = GenerateInto(*tree, settings, none, memory);
    ASSERT_EQ(kept.End, RunEnd::Completed) << kept.Error;
    EXPECT_TRUE(memory.pages.contains(kept.FirstPage)) << kept.FirstPage;
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
      ++files;
      const std::string name = entry.path().filename().string();
      ASSERT_TRUE(memory.pages.contains(name)) << name;
      EXPECT_EQ(memory.pages[name], Page(name)) << name;
    }
    EXPECT_EQ(memory.pages.size(), files);
  }
}

// Privacy in both page styles. Walter Reed (died 1970) is the father of Tom Reed (born 1993),
// who married Nora Vale (born ABT 1995, a note of her own and one of the family); their son is a
// Walter Reed too (born 2020). Edith Reed, Walter's mother, has no dates of her own.
constexpr const char* kLiving =
    "0 HEAD\n"
    "1 FILE reeds.ged\n"
    "0 @I1@ INDI\n"
    "1 NAME Walter /Reed/\n"
    "1 SEX M\n"
    "1 BIRT\n"
    "2 DATE 1900\n"
    "1 DEAT\n"
    "2 DATE 1970\n"
    "1 FAMS @F1@\n"
    "1 FAMC @F0@\n"
    "0 @I2@ INDI\n"
    "1 NAME Tom /Reed/\n"
    "1 SEX M\n"
    "1 BIRT\n"
    "2 DATE 12 MAY 1993\n"
    "2 PLAC 7 Mill Lane, Harrogate\n"
    "1 OCCU Lighthouse keeper\n"
    "1 FAMC @F1@\n"
    "1 FAMS @F2@\n"
    "0 @I3@ INDI\n"
    "1 NAME Nora /Vale/\n"
    "1 SEX F\n"
    "1 BIRT\n"
    "2 DATE ABT 1995\n"
    "1 NOTE Nora runs the bakery on the corner of Mill Lane.\n"
    "1 FAMS @F2@\n"
    "0 @I4@ INDI\n"
    "1 NAME Walter /Reed/\n"
    "1 SEX M\n"
    "1 BIRT\n"
    "2 DATE 3 FEB 2020\n"
    "1 FAMC @F2@\n"
    "0 @I5@ INDI\n"
    "1 NAME Edith /Reed/\n"
    "1 SEX F\n"
    "1 FAMS @F0@\n"
    "0 @F0@ FAM\n"
    "1 WIFE @I5@\n"
    "1 CHIL @I1@\n"
    "0 @F1@ FAM\n"
    "1 HUSB @I1@\n"
    "1 CHIL @I2@\n"
    "0 @F2@ FAM\n"
    "1 HUSB @I2@\n"
    "1 WIFE @I3@\n"
    "1 MARR\n"
    "2 DATE 4 JUN 2016\n"
    "1 NOTE The wedding was held at Ripon Cathedral in the rain.\n"
    "1 CHIL @I4@\n"
    "0 TRLR\n";

class PrivacyRunTest : public GenerateTest {
 protected:
  PrivacyRunTest() : GenerateTest(kLiving) {}

  // Every file of `out`, by name.
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(out)) {
      files[entry.path().filename().string()] = test::ReadFile(entry.path());
    }
    return files;
  }

  ReportSettings Living(ReportType type, int style) {
    ReportSettings s = Settings(type, "P", "Tom");
    s.HideLiving = true;
    s.PageStyle = style;
    s.InclNotes = true;
    s.UseTitle = true;
    // The title the dialog makes from the start individual's name.
    s.BannTitle = type == ReportType::FamilyGroupRecords ? "Family Group Records of "
                  : type == ReportType::AhnentafelList   ? "Ascendants of Tom Reed"
                                                         : "Descendants of Tom Reed";
    return s;
  }
};

TEST_F(PrivacyRunTest, EveryReportInBothStylesWithholdsTheLivingAndPassesItsAudit) {
  for (int style : {0, 1}) {
    for (ReportType type : {ReportType::DescendancyList, ReportType::ModifiedRegister,
                            ReportType::FamilyGroupRecords, ReportType::AhnentafelList}) {
      SCOPED_TRACE(std::to_string(style) + " " + ReportTypeName(type));
      fs::remove_all(out);
      fs::create_directory(out);
      TestProgress progress;
      RunResult result = Generate(*tree, Living(type, style), progress);
      ASSERT_EQ(result.End, RunEnd::Completed) << result.Error;
      EXPECT_NE(result.Privacy.find("3 living people withheld, 0 found"), std::string::npos)
          << result.Privacy;
      bool titled = false;
      for (const auto& [name, text] : Files()) {
        SCOPED_TRACE(name);
        for (const char* withheld : {"Tom", "Nora", "1993", "1995", "2016", "2020", "Mill Lane",
                                     "Lighthouse", "bakery", "Ripon"}) {
          EXPECT_EQ(text.find(withheld), std::string::npos) << withheld;
        }
        titled = titled || text.find("of Living Reed") != std::string::npos ||
                 text.find("of Living REED") != std::string::npos ||
                 text.find("Family Group Records of reeds") != std::string::npos;
      }
      // The start individual's title names them as the pages do; a family site's title that
      // ends in "of" takes the tree's name (modern pages).
      EXPECT_TRUE(titled || (style == 0 && type == ReportType::FamilyGroupRecords));
      // The living grandson shares his name with his dead grandfather, whom the family
      // records name: a warning naming both.
      if (type == ReportType::FamilyGroupRecords) {
        ASSERT_FALSE(result.PrivacyWarnings.empty());
        EXPECT_NE(result.PrivacyWarnings[0].find("RIN " + std::to_string(RinOf("Walter"))),
                  std::string::npos)
            << result.PrivacyWarnings[0];
      }
    }
  }
}

TEST_F(PrivacyRunTest, AFailedAuditLeavesTheFolderAsItWas) {
  // A title typed with the name of a living person other than the start individual: the audit
  // finds the name, the run fails, and the pages of the run before stay as they were.
  TestProgress progress;
  ASSERT_EQ(Generate(*tree, Living(ReportType::DescendancyList, 0), progress).End,
            RunEnd::Completed);
  test::WriteFile(out / "mine.txt", "my notes");
  const std::map<std::string, std::string> before = Files();
  for (int style : {0, 1}) {
    ReportSettings s = Living(ReportType::DescendancyList, style);
    s.BannTitle = "Tom and NORA VALE";
    RunResult result = Generate(*tree, s, progress);
    EXPECT_EQ(result.End, RunEnd::Failed);
    EXPECT_NE(result.Error.find("privacy audit found"), std::string::npos) << result.Error;
    EXPECT_NE(result.Error.find("NORA VALE"), std::string::npos) << result.Error;
    EXPECT_EQ(Files(), before);
  }
}

}  // namespace
}  // namespace kw::report
