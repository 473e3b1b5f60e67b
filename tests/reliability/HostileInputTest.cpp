// Hostile and broken GEDCOM files. A file the import cannot read gets a message that says why,
// and the tree keeps exactly what it held; a strange file that is still GEDCOM imports what it
// holds in bounded time and memory, and every report runs on the result.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "forms/ImportStatus.h"
#include "forms/Menu.h"
#include "gedcom/TreeWriter.h"
#include "reliability/Reliability.h"
#include "support/TreeDump.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// A small family: John and Mary with their daughter Ann.
constexpr const char* kFamily =
    "0 HEAD\n0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n"
    "1 NAME Mary /Brown/\n1 SEX F\n1 FAMS @F1@\n0 @I3@ INDI\n1 NAME Ann /Smith/\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n";

// The text as UTF-16, little- or big-endian, without a byte-order mark.
std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string out;
  for (char c : ascii) {
    out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return out;
}

// Bytes that look like nothing: a fixed sequence of pseudo-random bytes.
std::string Noise(std::size_t size, bool withNul) {
  std::string out;
  std::uint32_t x = 12345;
  while (out.size() < size) {
    x = x * 1103515245u + 12345u;
    char c = static_cast<char>(x >> 24);
    if (c != '\0' || withNul) out += c;
  }
  return out;
}

class HostileInputTest : public ::testing::Test {
 protected:
  HostileInputTest() {
    auto ged = fx.dir / "family.ged";
    WriteFile(ged, kFamily);
    EXPECT_EQ(ImportThroughWindow(fx, ged), "");
  }

  // Writes `bytes` to a file and imports it; returns the messages shown.
  std::string Import(const std::string& bytes) {
    auto ged = fx.dir / ("input" + std::to_string(++files_) + ".ged");
    WriteFile(ged, bytes);
    std::string shown = ImportThroughWindow(fx, ged);
    fs::remove(ged);
    return shown;
  }

  db::Value Indi(long rin, const char* field) {
    db::Recordset& t = *fx.app.Tables().IndiTbl;
    t.Index("RIN");
    t.Seek("=", {rin});
    return t.NoMatch() ? db::Value() : t[field];
  }

  db::Value Fam(long mrin, const char* field) {
    db::Recordset& t = *fx.app.Tables().FamTbl;
    t.Index("MRIN");
    t.Seek("=", {mrin});
    return t.NoMatch() ? db::Value() : t[field];
  }

  std::string Note(long rin) {
    db::Recordset& t = *fx.app.Tables().NotesTbl;
    t.Index("Notes");
    t.Seek("=", {rin});
    return t.NoMatch() ? "" : t["Notes"].AsText();
  }

  long Count(const char* table) { return fx.app.Tables().Db->OpenRecordset(table)->RecordCount(); }

  WindowFixture fx;
  int files_ = 0;
};

TEST_F(HostileInputTest, FilesThatAreNotGedcomAreRefusedAndTheTreeKept) {
  const std::string before = Rows(fx);
  const std::string head = "0 HEAD\r\n0 @I9@ INDI\r\n1 NAME Wide /Chars/\r\n0 TRLR\r\n";
  const std::string fiftyMegabytes(50 << 20, 'x');
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;  // part of the message
  } cases[] = {
      {"binary data", Noise(8192, true), "binary data"},
      {"binary data without NUL bytes", Noise(8192, false), "this is not a GEDCOM file"},
      {"UTF-16 little-endian without a byte-order mark", Utf16(head, false), "UTF-16"},
      {"UTF-16 big-endian without a byte-order mark", Utf16(head, true), "UTF-16"},
      {"only carriage returns", std::string(10000, '\r'), "only empty lines"},
      {"a line of 50 MB", std::string(kFamily) + "0 @I9@ INDI\n1 NOTE " + fiftyMegabytes + "\n",
       "line 18 is longer than"},
      {"a line of 50 MB without a line break", fiftyMegabytes, "line 1 is longer than"},
      {"an individual numbered beyond 32 bits", std::string(kFamily) + "0 @I4294967296@ INDI\n",
       "@I4294967296@ is larger than 2147483647"},
      {"a family numbered beyond 32 bits", std::string(kFamily) + "0 @F2147483648@ FAM\n",
       "@F2147483648@ is larger than 2147483647"},
      {"a child numbered with 40 digits",
       std::string(kFamily) + "0 @F2@ FAM\n1 CHIL @I" + std::string(40, '9') + "@\n",
       "is larger than"},
      {"a negative number beyond 32 bits",
       std::string(kFamily) + "0 @F2@ FAM\n1 HUSB @I-99999999999@\n", "is larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string shown = Import(c.bytes);
    EXPECT_NE(shown.find(c.says), std::string::npos) << shown.substr(0, 400);
    EXPECT_EQ(shown.find('|'), std::string::npos) << "one message: " << shown.substr(0, 400);
    EXPECT_EQ(Rows(fx), before);
  }
}

TEST_F(HostileInputTest, DeepNestingIsReadAndSkipped) {
  std::string text = "0 @I1@ INDI\n1 NAME Deep /Nest/\n1 NOTE top\n";
  for (int level = 2; level <= 100001; ++level) text += std::to_string(level) + " _SUB level\n";
  text += "0 @I2@ INDI\n1 NAME After /Nest/\n0 TRLR\n";
  EXPECT_EQ(Import(text), "");
  EXPECT_EQ(Indi(4, "Surname"), db::Value("NEST"));
  EXPECT_EQ(Indi(5, "GivenNames"), db::Value("After "));
  EXPECT_EQ(Note(4), "top ");
  EXPECT_EQ(fx.app.ImportStatus().LinesRead, 100006);
}

TEST_F(HostileInputTest, NegativeNumbersAreTheDigitsTheyEndWith) {
  // An identifier's number is the run of digits it ends with: @I-1@ is individual 1 of the file.
  EXPECT_EQ(Import("0 @I-1@ INDI\n1 NAME Minus /One/\n0 @I-2@ INDI\n1 NAME Minus /Two/\n"
                   "0 @F-1@ FAM\n1 HUSB @I-1@\n1 WIFE @I-2@\n1 CHIL @I-3@\n0 TRLR\n"),
            "");
  EXPECT_EQ(Fam(2, "Husb"), db::Value(4L));
  EXPECT_EQ(Fam(2, "Wife"), db::Value(5L));
  EXPECT_EQ(Count("ChildTbl"), 1) << "@I-3@ names nobody: no child row";
}

TEST_F(HostileInputTest, ThousandsOfNotesOnOnePersonAreCappedNotLost) {
  std::string text = "0 @I1@ INDI\n1 NAME Many /Notes/\n";
  for (int i = 1; i <= 5000; ++i)
    text += "1 NOTE Line " + std::to_string(i) + " of a long story.\n";
  text += "0 @I2@ INDI\n1 NAME Next /One/\n1 NOTE short\n0 TRLR\n";
  EXPECT_EQ(Import(text), "");
  std::string note = Note(4);
  EXPECT_LE(note.size(), gedcom::kMaxNoteLength);
  EXPECT_GT(note.size(), gedcom::kMaxNoteLength - 100);
  EXPECT_TRUE(note.starts_with("Line 1 of a long story. \r\n\r\nLine 2 of")) << note.substr(0, 80);
  EXPECT_EQ(Note(5), "short ");
  auto unstored = fx.app.ImportStatus().Unstored;
  EXPECT_GT((unstored[{"INDI", "NOTE"}]), 2500) << "the lines beyond the cap are counted";
}

TEST_F(HostileInputTest, FamiliesInCyclesImportAndEveryReportEnds) {
  // Adam is the son of his own son Cain; Eve is Cain's wife and his mother, and her own daughter.
  EXPECT_EQ(Import("0 @I1@ INDI\n1 NAME Adam /Loop/\n1 SEX M\n1 FAMS @F1@\n"
                   "0 @I2@ INDI\n1 NAME Eve /Loop/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n"
                   "0 @I3@ INDI\n1 NAME Cain /Loop/\n1 SEX M\n1 FAMS @F2@\n"
                   "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                   "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n1 CHIL @I1@\n1 CHIL @I2@\n0 TRLR\n"),
            "");
  fx.app.Menu().CloseDb.Click();
  const std::string before = DumpTreeFile(fx.treePath, ImportedRecords());
  for (const char* type : {"descendancy", "register", "family", "ahnentafel"}) {
    for (long start : {4, 5, 6}) {
      SCOPED_TRACE(std::string(type) + " from " + std::to_string(start));
      auto out = fx.dir / ("out-" + std::string(type) + std::to_string(start));
      fs::create_directory(out);
      ProcessResult r = Cli({"generate", fx.treePath.string(), "--type", type, "--out",
                             out.string(), "--start", std::to_string(start)});
      // Either the pages, or a message that says why there are none.
      EXPECT_TRUE(r.exitCode == 0 || (r.exitCode == 1 && !r.err.empty()))
          << r.exitCode << " " << r.err;
      if (r.exitCode == 0) {
        EXPECT_FALSE(fs::is_empty(out));
      }
      EXPECT_EQ(DumpTreeFile(fx.treePath, ImportedRecords()), before);
    }
  }
}

TEST_F(HostileInputTest, AWifeListedOverAndOverAsHerOwnChildIsShownOnceThenReferred) {
  // Wyn is the wife of her family and listed as its child again and again: her descent is
  // written once, every other meeting is one line saying it is shown above (a crafted file of
  // 10,000 such rows takes a fraction of a second; each meeting used to read all the rows).
  constexpr int kRows = 50;
  std::string ged =
      "0 @I1@ INDI\n1 NAME Hal /Crafted/\n1 SEX M\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 NAME Wyn /Crafted/\n1 SEX F\n1 FAMS @F1@\n1 FAMC @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n";
  for (int i = 0; i < kRows; ++i) ged += "1 CHIL @I2@\n";
  EXPECT_EQ(Import(ged + "0 TRLR\n"), "");
  fx.app.Menu().CloseDb.Click();
  auto out = fx.dir / "out";
  fs::create_directory(out);
  ProcessResult r = Cli({"generate", fx.treePath.string(), "--type", "descendancy", "--out",
                         out.string(), "--start", "4"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string page = ReadFile(r.out.substr(0, r.out.find('\n')));
  std::size_t referred = 0;
  for (std::size_t at = page.find("(descendants shown above)"); at != std::string::npos;
       at = page.find("(descendants shown above)", at + 1)) {
    ++referred;
  }
  // Under Hal: Wyn walked once and met again kRows - 1 times; under Wyn herself: kRows times.
  EXPECT_EQ(referred, 2u * kRows - 1);
}

}  // namespace
}  // namespace kw::test
