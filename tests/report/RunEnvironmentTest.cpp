// The report run as another program uses it: every report on a tree opened read-only, a run into
// memory audited like one on disk, the date taken from the run's clock, and the settings a run
// starts from.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Progress.h"
#include "common/Text.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/StoredOptions.h"
#include "db/TreeFiles.h"
#include "report/Generate.h"
#include "report/Presets.h"
#include "report/Privacy.h"
#include "report/ReportTypes.h"
#include "support/TreeFixture.h"

namespace kw::report {
namespace {

namespace fs = std::filesystem;

// Three generations of the Halls. Ann, born 1960 with no death, is living until 2060; everybody
// else has died. Ruth has a note.
constexpr const char* kHalls =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME George /Hall/\n1 SEX M\n1 BIRT\n2 DATE 1890\n1 DEAT\n2 DATE 1960\n"
    "1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Alice /Reed/\n1 SEX F\n1 BIRT\n2 DATE 1895\n1 DEAT\n2 DATE 1970\n"
    "1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Tom /Hall/\n1 SEX M\n1 BIRT\n2 DATE 1925\n1 DEAT\n2 DATE 2001\n"
    "1 FAMC @F1@\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Ruth /Cole/\n1 SEX F\n1 BIRT\n2 DATE 1928\n1 DEAT\n2 DATE 2010\n"
    "1 NOTE Kept a diary all her life\n1 FAMS @F2@\n"
    "0 @I5@ INDI\n1 NAME Ann Rosalind /Hall/\n1 SEX F\n1 BIRT\n2 DATE 12 MAR 1960\n"
    "2 PLAC Whitby\n1 FAMC @F2@\n"
    "0 @I6@ INDI\n1 NAME Peter /Hall/\n1 SEX M\n1 BIRT\n2 DATE 1955\n1 DEAT\n2 DATE 1999\n"
    "1 FAMC @F2@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1920\n1 CHIL @I3@\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 MARR\n2 DATE 4 JUN 1952\n1 CHIL @I6@\n"
    "1 CHIL @I5@\n"
    "0 TRLR\n";

const FixedClock kMay2024({2024, 5, 17});

class RunEnvironmentTest : public ::testing::Test {
 protected:
  RunEnvironmentTest() {
    test::TreeFixture made(false);
    made.NewTree(treePath);
    test::WriteFile(dir / "halls.ged", kHalls);
    made.Import(dir / "halls.ged");
    made.CloseTree();
  }

  static long long RinOf(db::Tree& tree, const std::string& given) {
    db::Recordset& indi = *tree.IndiTbl;
    for (indi.MoveFirst(); !indi.Eof(); indi.MoveNext()) {
      if (common::Trim(indi["GivenNames"].AsText()) == given) return indi["RIN"].AsLong();
    }
    ADD_FAILURE() << given << " is not in the tree";
    return 0;
  }

  // A run as the command line sets it up: the defaults, the type's preset, the start individual.
  static ReportSettings Settings(db::Tree& tree, ReportType type, const std::string& start,
                                 const Clock& clock = kMay2024) {
    RunDefaults d = DefaultSettings(tree, clock);
    d.Settings.Type = type;
    ApplyPreset(d.Settings, d.StartName);
    d.Settings.StartRin = RinOf(tree, start);
    return d.Settings;
  }

  test::TempDir dir;
  fs::path treePath = dir / "halls.kwt";
};

// Every report, with its surname list, index and GENDEX file where it has them, in both styles,
// writes the same pages from a tree opened read-only as from one opened for writing, and leaves
// the read-only tree as it was. The read-only runs come first, on a tree no report has numbered
// or filled a work table of yet; a second round on the same connection finds nothing left over.
TEST_F(RunEnvironmentTest, EveryReportWritesTheSamePagesFromATreeOpenedReadOnly) {
  struct Case {
    ReportType type;
    const char* start;
    int style;  // 0 classic, 1 modern
    bool hideLiving;
  };
  std::vector<Case> cases;
  for (int style : {0, 1}) {
    cases.push_back({ReportType::DescendancyList, "George", style, style == 1});
    cases.push_back({ReportType::ModifiedRegister, "George", style, style == 1});
    cases.push_back({ReportType::FamilyGroupRecords, "George", style, style == 1});
    cases.push_back({ReportType::AhnentafelList, "Ann Rosalind", style, false});
  }
  // The Family Group Records' preset chooses the surname list and the index; GENDEX too.
  auto run = [&](db::Tree& tree, const Case& c) {
    ReportSettings s = Settings(tree, c.type, c.start);
    s.PageStyle = c.style;
    s.HideLiving = c.hideLiving;
    s.NewPage = c.type == ReportType::ModifiedRegister;
    if (c.type == ReportType::FamilyGroupRecords) {
      EXPECT_TRUE(s.SurnameList);
      s.Gendex = true;
      s.FileMax = "2";
    }
    common::NoProgress none;
    MemoryPages pages;
    RunResult result = GenerateInto(tree, s, none, pages, kMay2024);
    EXPECT_EQ(result.End, RunEnd::Completed) << result.Error;
    return pages.Pages();
  };

  const std::string before = test::ReadFile(treePath);
  std::vector<std::map<std::string, std::string, std::less<>>> readOnly;
  {
    auto tree = db::OpenTree(treePath, db::Database::Access::ReadOnly);
    ASSERT_TRUE(tree->Db->ReadOnly());
    for (int round = 0; round < 2; ++round) {
      for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(ReportTypeName(cases[i].type) + " style " + std::to_string(cases[i].style));
        auto pages = run(*tree, cases[i]);
        if (round == 0) {
          readOnly.push_back(std::move(pages));
        } else {
          EXPECT_EQ(pages, readOnly[i]) << "a second run on the same connection";
        }
      }
    }
  }
  EXPECT_EQ(test::ReadFile(treePath), before) << "the read-only tree was changed";

  auto tree = db::OpenTree(treePath);
  ASSERT_FALSE(tree->Db->ReadOnly());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(ReportTypeName(cases[i].type) + " style " + std::to_string(cases[i].style));
    auto pages = run(*tree, cases[i]);
    ASSERT_FALSE(pages.empty());
    if (cases[i].type == ReportType::FamilyGroupRecords) {
      EXPECT_TRUE(pages.contains("gendex.txt"));
      EXPECT_TRUE(pages.contains("FRindx.htm"));
    }
    EXPECT_EQ(pages, readOnly[i]);
  }
  // The tree opened for writing keeps its work tables as it always has.
  db::Recordset& indi = *tree->IndiTbl;
  indi.Index("RIN");
  long long seq = 0;
  for (indi.MoveFirst(); !indi.Eof(); indi.MoveNext()) EXPECT_EQ(indi["SeqNo"].AsLong(), ++seq);
  EXPECT_GT(tree->RegiTbl->RecordCount(), 0);
}

// Modern pages that hide the living, written into memory, are read back and audited as files on
// disk are: the summary counts every file written, a living person's name planted in a page
// fails the run, and a sink that cannot give its pages back fails it rather than pass unread.
TEST_F(RunEnvironmentTest, ARunIntoMemoryIsAuditedLikeOneOnDisk) {
  auto tree = db::OpenTree(treePath);
  ReportSettings s = Settings(*tree, ReportType::FamilyGroupRecords, "George");
  s.PageStyle = 1;
  s.HideLiving = true;
  s.Gendex = true;
  common::NoProgress none;

  MemoryPages pages;
  RunResult result = GenerateInto(*tree, s, none, pages, kMay2024);
  ASSERT_EQ(result.End, RunEnd::Completed) << result.Error;
  EXPECT_GT(pages.Pages().size(), 5u);
  EXPECT_EQ(result.Privacy, PrivacySummary(1, 0, static_cast<long long>(pages.Pages().size())));
  EXPECT_EQ(result.PagesWritten, static_cast<long long>(pages.Pages().size()));

  // The same pages, with Ann's name slipped into the entry page.
  class Planting final : public PageSink {
   public:
    void Open(std::string_view name, Kind kind) override {
      pages.Open(name, kind);
      entry = name == "index.html";
    }
    void WriteHTMLLine(std::string_view line) override {
      pages.WriteHTMLLine(line);
      if (entry && line == "</main>") pages.WriteHTMLLine("<p>Ann Rosalind Hall</p>");
    }
    void Close() override { pages.Close(); }
    void Abandon() noexcept override { pages.Abandon(); }
    void ReadBack(std::string_view name,
                  const std::function<void(std::string_view)>& part) const override {
      pages.ReadBack(name, part);
    }
    MemoryPages pages;
    bool entry = false;
  } planting;
  result = GenerateInto(*tree, s, none, planting, kMay2024);
  EXPECT_EQ(result.End, RunEnd::Failed);
  EXPECT_NE(result.Error.find("privacy audit found"), std::string::npos) << result.Error;
  EXPECT_NE(result.Error.find("index.html, line "), std::string::npos) << result.Error;
  EXPECT_NE(result.Error.find(": \"Ann Rosalind Hall\""), std::string::npos) << result.Error;

  // A sink that keeps nothing cannot be audited.
  class Forgetful final : public PageSink {
   public:
    void Open(std::string_view, Kind) override {}
    void WriteHTMLLine(std::string_view) override {}
    void Close() override {}
    void Abandon() noexcept override {}
  } forgetful;
  result = GenerateInto(*tree, s, none, forgetful, kMay2024);
  EXPECT_EQ(result.End, RunEnd::Failed);
  EXPECT_NE(result.Error.find("Cannot read back"), std::string::npos) << result.Error;

  // Classic pages withhold the living too, and are audited the same way.
  s.PageStyle = 0;
  MemoryPages classic;
  result = GenerateInto(*tree, s, none, classic, kMay2024);
  EXPECT_EQ(result.End, RunEnd::Completed) << result.Error;
  EXPECT_NE(result.Privacy, "");
  for (const auto& [name, page] : classic.Pages()) {
    EXPECT_EQ(page.find("Ann Rosalind"), std::string::npos) << name;
  }
}

// The run's clock decides who is living, the day the modern footer gives and the default "Omit
// Dates if born after" year.
TEST_F(RunEnvironmentTest, TheRunTakesItsDateFromItsClock) {
  auto tree = db::OpenTree(treePath);
  struct Case {
    Date today;
    std::size_t living;  // Ann, born 1960, until 2070
    const char* made;
    const char* aftYear;
  } cases[] = {
      {{2024, 5, 17}, 1, "17 May 2024", "1949"},
      {{2070, 12, 31}, 1, "31 December 2070", "1995"},
      {{2071, 1, 1}, 0, "1 January 2071", "1996"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made);
    const FixedClock clock(c.today);
    EXPECT_EQ(DefaultAftYear(clock), c.aftYear);
    ReportSettings s = Settings(*tree, ReportType::DescendancyList, "George", clock);
    EXPECT_EQ(s.AftYear, c.aftYear);
    s.PageStyle = 1;
    s.HideLiving = true;
    common::NoProgress none;
    MemoryPages pages;
    RunResult result = GenerateInto(*tree, s, none, pages, clock);
    ASSERT_EQ(result.End, RunEnd::Completed) << result.Error;
    EXPECT_EQ(result.Privacy, PrivacySummary(c.living, 0, result.PagesWritten));
    const std::string& entry = pages.Pages().at("index.html");
    EXPECT_NE(entry.find(std::string("<dd>") + c.made + "</dd>"), std::string::npos) << entry;
    EXPECT_EQ(pages.Pages().at("DL0001.htm").find("Ann Rosalind") == std::string::npos,
              c.living == 1);
  }
}

// What a run starts from: the stored options as the options dialog shows them on loading, the
// first individual in name order, the current folder, "htm" and the year 75 years back.
TEST_F(RunEnvironmentTest, DefaultSettingsAreTheDialogAsItLoads) {
  {
    auto tree = db::OpenTree(treePath);
    db::Recordset& stored = *tree->Options;
    stored.MoveFirst();
    db::StoredOptions o = db::ReadStoredOptions(&stored);
    o.UseTitle = false;
    o.BannTitle = "Kept while unused";
    o.UseURLOption = true;
    o.HomeURL = "https://example.org/";
    o.UseEMailOption = false;
    o.EMailAddress = "kept@example.org";
    o.UseBkgnd = true;
    o.BkgndFile = "paper.gif";
    o.BGColor = 0x112233;
    db::WriteStoredOptions(stored, o);
  }
  auto tree = db::OpenTree(treePath, db::Database::Access::ReadOnly);
  const RunDefaults d = DefaultSettings(*tree, kMay2024);
  const ReportSettings& s = d.Settings;
  EXPECT_EQ(s.Type, ReportType::None);
  EXPECT_EQ(d.StartName, "Ruth COLE") << "Cole, Hall ... Reed";
  EXPECT_EQ(s.StartRin, RinOf(*tree, "Ruth"));
  EXPECT_EQ(s.BannTitle, "");
  EXPECT_EQ(s.HomeURL, "https://example.org/");
  EXPECT_EQ(s.EMailAddress, "");
  EXPECT_EQ(s.BkgndFile, "paper.gif");
  EXPECT_EQ(s.BGColor, 0xFFFFFF);
  EXPECT_EQ(d.StoredBGColor, 0x112233);
  EXPECT_EQ(s.Folder, fs::current_path().string());
  EXPECT_EQ(s.Extension, "htm");
  EXPECT_EQ(s.AftYear, "1949");
}

// A run into memory needs no folder; a run into a folder needs one that exists.
TEST_F(RunEnvironmentTest, OnlyARunIntoAFolderNeedsTheFolder) {
  auto tree = db::OpenTree(treePath);
  ReportSettings s = Settings(*tree, ReportType::AhnentafelList, "Ann Rosalind");
  for (const std::string& folder : {std::string(), (dir / "missing").string()}) {
    s.Folder = folder;
    EXPECT_TRUE(CheckSettings(*tree, s, Output::Sink).empty());
    const std::vector<CheckMessage> refused = CheckSettings(*tree, s);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].Text, "Invalid Path for HTML Code");
  }
}

// One table names the report types for the options dialog, the pages and the command line.
TEST(ReportTypesTest, OneTableInTheDialogsOrder) {
  std::vector<std::string> names, keywords;
  int number = 0;
  for (const ReportTypeInfo& info : ReportTypes()) {
    EXPECT_EQ(static_cast<int>(info.Type), ++number) << "the list index is the type's number";
    EXPECT_EQ(FindReportType(info.Type), &info);
    EXPECT_EQ(FindReportType(std::string_view(info.Keyword)), &info);
    EXPECT_EQ(&PresetOf(info.Type), &info.Preset);
    names.push_back(ReportTypeName(info.Type));
    keywords.emplace_back(info.Keyword);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Descendancy List", "Modified Register",
                                             "Family Group Records", "Ahnentafel List",
                                             "Family Web Site"}));
  EXPECT_EQ(keywords, (std::vector<std::string>{"descendancy", "register", "family", "ahnentafel",
                                                "website"}));
  EXPECT_EQ(ReportTypeName(ReportType::None), "<none selected>");
  EXPECT_EQ(FindReportType(ReportType::None), nullptr);
  EXPECT_EQ(FindReportType(std::string_view("Family")), nullptr) << "keywords are exact";
}

}  // namespace
}  // namespace kw::report
