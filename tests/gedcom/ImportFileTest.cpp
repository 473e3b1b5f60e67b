// The tree and import operations called as a library user would: no window, no host, no App.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/Charset.h"
#include "common/Progress.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/TreeFiles.h"
#include "gedcom/ImportFile.h"
#include "support/Files.h"

namespace kw::gedcom {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

// Records every step and cancels at the `cancelAt`-th question (0: never).
class ScriptedProgress : public common::Progress {
 public:
  // `asked` is incremented before the comparison, so it is at least 1 there. A `cancelAt` of 0
  // therefore never cancels, and any other value cancels on that one call only.
  explicit ScriptedProgress(int cancelAt = 0) : cancelAt_(cancelAt) {}
  // The three vectors grow together, so index i of each belongs to the same call.
  void Step(std::string_view text, long long done, long long total) override {
    texts.emplace_back(text);
    steps.push_back(done);
    totals.push_back(total);
  }
  bool Cancelled() override { return ++asked == cancelAt_; }

  std::vector<std::string> texts;
  std::vector<long long> steps;
  std::vector<long long> totals;
  int asked = 0;

 private:
  int cancelAt_;
};

// The indexes of the tree's tables as SQLite holds them (some are dropped while an import runs).
std::vector<std::string> Indexes(db::Tree& tree) {
  std::vector<std::string> indexes;
  sqlite3_stmt* stmt = nullptr;
  // ifnull is needed because SQLite stores a NULL sql for indexes it makes itself for constraints.
  // Putting the SQL beside the name means an index rebuilt on other columns also shows as a
  // difference. ORDER BY name makes the lists comparable whatever order the indexes were created
  // in.
  EXPECT_EQ(sqlite3_prepare_v2(
                tree.Db->Handle(),
                "SELECT name || ' ' || ifnull(sql, '') FROM sqlite_master WHERE type = 'index' "
                "ORDER BY name",
                -1, &stmt, nullptr),
            SQLITE_OK);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  }
  sqlite3_finalize(stmt);
  return indexes;
}

// Passing false does not ask CreateTree to replace an existing file, and the new tree must report
// Created before it is opened.
std::unique_ptr<db::Tree> NewTree(const fs::path& path) {
  common::NoProgress none;
  EXPECT_EQ(db::CreateTree(path, none, false), db::CreateOutcome::Created);
  return db::OpenTree(path);
}

// The 20 lines include a CHR event, whose DATE must not overwrite the BIRT date, and a CHAR line.
constexpr const char* kFamily =
    "0 HEAD\n"
    "1 CHAR ANSI\n"
    "0 @I1@ INDI\n"
    "1 NAME John /Smith/\n"
    "1 SEX M\n"
    "1 BIRT\n"
    "2 DATE 1 JAN 1900\n"
    "2 PLAC Leeds\n"
    "1 CHR\n"
    "2 DATE 2 JAN 1900\n"
    "1 FAMS @F1@\n"
    "0 @I2@ INDI\n"
    "1 NAME Mary /Brown/\n"
    "1 FAMS @F1@\n"
    "0 @F1@ FAM\n"
    "1 HUSB @I1@\n"
    "1 WIFE @I2@\n"
    "1 MARR\n"
    "2 PLAC York\n"
    "0 TRLR\n";

TEST(ImportFileTest, ImportsWithoutAWindow) {
  TempDir dir;
  WriteFile(dir / "family.ged", kFamily);
  auto tree = NewTree(dir / "tree.kwt");
  ScriptedProgress progress;
  ImportResult r = ImportFile(*tree, dir / "family.ged", progress);
  ASSERT_EQ(r.outcome, ImportResult::Outcome::Imported) << r.Message;
  EXPECT_EQ(r.Individuals, 2);
  EXPECT_EQ(r.Families, 1);
  // All 20 lines of kFamily are counted, HEAD and TRLR included.
  EXPECT_EQ(r.LinesRead, 20);
  EXPECT_FALSE(r.NoTrailer);
  // Lines with no column to go into are counted per pair of record tag and line tag: HEAD and its
  // CHAR, the CHR and its DATE in an individual, and TRLR, each once.
  EXPECT_EQ(r.Unstored, (UnstoredCounts{{{"HEAD", "HEAD"}, 1},
                                        {{"HEAD", "CHAR"}, 1},
                                        {{"INDI", "CHR"}, 1},
                                        {{"INDI", "DATE"}, 1},
                                        {{"TRLR", "TRLR"}, 1}}));
  // The question is asked before each line; the steps end at the file's length.
  EXPECT_EQ(progress.asked, 20);
  ASSERT_FALSE(progress.steps.empty());
  EXPECT_EQ(progress.steps.front(), 0);
  // Progress is measured in bytes, so the last step equals the file size.
  EXPECT_EQ(progress.steps.back(), static_cast<long long>(fs::file_size(dir / "family.ged")));
  EXPECT_EQ(progress.texts.front(), "Importing " + (dir / "family.ged").string());

  db::Recordset& indi = *tree->IndiTbl;
  indi.MoveFirst();
  // The surname between the slashes is stored in upper case.
  EXPECT_EQ(indi["Surname"].AsText(), "SMITH");
  EXPECT_EQ(indi["BirtDate"].AsText(), "1 JAN 1900");  // not the CHR date after it
  EXPECT_EQ(indi["BirtPlac"].AsText(), "Leeds");
  db::Recordset& fam = *tree->FamTbl;
  fam.MoveFirst();
  // The husband and wife columns hold the numbers taken from the @I1@ and @I2@ cross-references.
  EXPECT_EQ(fam["Husb"].AsLong(), 1);
  EXPECT_EQ(fam["Wife"].AsLong(), 2);
  EXPECT_EQ(fam["MarrPlac"].AsText(), "York");
  std::optional<db::TreeStats> stats = db::ReadStats(*tree);
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->DbName, (dir / "tree.kwt").string());
  // The statistics record holds its counts as text.
  EXPECT_EQ(stats->IndiCnt, "2");
  EXPECT_EQ(stats->MarrCnt, "1");
}

TEST(ImportFileTest, CancelAndFailureLeaveTheTreeAsItWas) {
  TempDir dir;
  WriteFile(dir / "family.ged", kFamily);
  WriteFile(dir / "text.ged", "just text\n");
  WriteFile(dir / "big.ged", "0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n1 FAMS @F99999999999@\n0 TRLR\n");
  auto tree = NewTree(dir / "tree.kwt");
  // The indexes of the fresh tree are the reference for every case below.
  const std::vector<std::string> indexes = Indexes(*tree);
  EXPECT_GE(indexes.size(), 10u);
  struct Case {
    const char* file;
    int cancelAt;
    ImportResult::Outcome outcome;
    ImportResult::Failure failure;
    std::string message;
  } cases[] = {
      {"family.ged", 1, ImportResult::Outcome::Cancelled, ImportResult::Failure::None, ""},
      {"family.ged", 19, ImportResult::Outcome::Cancelled, ImportResult::Failure::None, ""},
      {"text.ged", 0, ImportResult::Outcome::Failed, ImportResult::Failure::Read,
       "Error in ReadGED\r\n" + (dir / "text.ged").string() +
           ": line 1 does not start with the level 0 of a record: this is not a GEDCOM file"},
      {"missing.ged", 0, ImportResult::Outcome::Failed, ImportResult::Failure::Read,
       "Error in ReadGED\r\n" + (dir / "missing.ged").string() + ": the file does not exist"},
      {"big.ged", 0, ImportResult::Outcome::Failed, ImportResult::Failure::Routine,
       "Error in AddFam \r\nline 4: the cross-reference number of @F99999999999@ is larger "
       "than 2147483647"},
  };
  // All cases share one tree, so each must leave it empty, with no open transaction and the same
  // indexes as before. Otherwise the next case would start from a changed tree. Cancelling at
  // question 1 stops before the first line. Cancelling at question 19 stops before "2 PLAC York",
  // after both individuals and the family record have been read.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.cancelAt));
    ScriptedProgress progress(c.cancelAt);
    ImportResult r = ImportFile(*tree, dir / c.file, progress);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.failure, c.failure);
    EXPECT_EQ(r.Message, c.message);
    EXPECT_EQ(tree->IndiTbl->RecordCount(), 0);
    EXPECT_EQ(tree->IndiXRef->RecordCount(), 0);
    EXPECT_EQ(tree->Db->TransactionDepth(), 0);
    EXPECT_EQ(Indexes(*tree), indexes);
  }
  // A completed import builds again every index it set aside.
  ScriptedProgress progress;
  // Only a completed import is shown to rebuild the indexes it drops.
  EXPECT_EQ(ImportFile(*tree, dir / "family.ged", progress).outcome,
            ImportResult::Outcome::Imported);
  EXPECT_EQ(Indexes(*tree), indexes);
  // Routine failures and read failures are shown under different message titles.
  EXPECT_STREQ(FailureTitle(ImportResult::Failure::Routine), "Kinweaver");
  EXPECT_STREQ(FailureTitle(ImportResult::Failure::Read), "Load GEDCOM");
}

// One family written in each character set imports to the same UTF-8 text; a file whose CHAR
// line is wrong or missing loses nothing either.
TEST(ImportFileTest, EveryCharacterSetImportsToTheSameText) {
  // The header, then an individual whose name and place hold `renee`, `bedard` and `krakow`
  // as the set writes "Renée", "Bédard" and "Kraków".
  auto file = [](const std::string& charLine, const std::string& renee, const std::string& bedard,
                 const std::string& krakow) {
    // The header's SOUR NAME line carries the name before any CHAR line, so a byte from 0x80 up
    // appears before the set is declared. The "wrong CHAR line" case therefore counts three lines.
    return "0 HEAD\r\n1 SOUR X\r\n2 NAME " + renee + "\r\n" + charLine +
           "1 GEDC\r\n2 VERS 5.5\r\n" + "0 @I1@ INDI\r\n1 NAME " + renee + " /" + bedard +
           "/\r\n1 BIRT\r\n2 PLAC " + krakow + "\r\n0 TRLR\r\n";
  };
  const std::u16string wide =
      u"0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME Ren\u00E9e /B\u00E9dard/\r\n"
      u"1 BIRT\r\n2 PLAC Krak\u00F3w\r\n0 TRLR\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    common::Charset set;
    // The number of lines expected to be read as Windows-1252 because they are not valid in the
    // set the file names.
    long readAs1252;
  } cases[] = {
      {"UTF-8", file("1 CHAR UTF-8\r\n", "Renée", "Bédard", "Kraków"), common::Charset::Utf8, 0},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + file("", "Renée", "Bédard", "Kraków"),
       common::Charset::Utf8, 0},
      {"ANSEL",
       file("1 CHAR ANSEL\r\n",
            "Ren\xE2"
            "ee",
            "B\xE2"
            "edard",
            "Krak\xE2"
            "ow"),
       common::Charset::Ansel, 0},
      {"ANSI",
       file("1 CHAR ANSI\r\n",
            "Ren\xE9"
            "e",
            "B\xE9"
            "dard",
            "Krak\xF3w"),
       common::Charset::Windows1252, 0},
      {"IBMPC",
       file("1 CHAR IBMPC\r\n",
            "Ren\x82"
            "e",
            "B\x82"
            "dard",
            "Krak\xA2w"),
       common::Charset::Cp437, 0},
      {"MACINTOSH",
       file("1 CHAR MACINTOSH\r\n",
            "Ren\x8E"
            "e",
            "B\x8E"
            "dard",
            "Krak\x97w"),
       common::Charset::MacRoman, 0},
      {"UTF-16 little-endian", test::Utf16File(wide, true), common::Charset::Utf16, 0},
      {"UTF-16 big-endian", test::Utf16File(wide, false), common::Charset::Utf16, 0},
      {"no CHAR line, UTF-8", file("", "Renée", "Bédard", "Kraków"), common::Charset::Utf8, 0},
      {"no CHAR line, Windows-1252",
       file("",
            "Ren\xE9"
            "e",
            "B\xE9"
            "dard",
            "Krak\xF3w"),
       common::Charset::Utf8, 0},
      {"an unknown CHAR value",
       file("1 CHAR EBCDIC\r\n",
            "Ren\xE9"
            "e",
            "B\xE9"
            "dard",
            "Krak\xF3w"),
       common::Charset::Utf8, 0},
      // Said to be UTF-8, but Windows-1252: the header's source name and the two lines of the
      // individual are read as Windows-1252 and counted.
      {"a wrong CHAR line",
       file("1 CHAR UTF-8\r\n",
            "Ren\xE9"
            "e",
            "B\xE9"
            "dard",
            "Krak\xF3w"),
       common::Charset::Utf8, 3},
      {"ASCII with letters outside it",
       file("1 CHAR ASCII\r\n",
            "Ren\xE9"
            "e",
            "B\xE9"
            "dard",
            "Krak\xF3w"),
       common::Charset::Ascii, 3},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new tree, since NewTree does not ask to replace a file already there.
    fs::remove(dir / "tree.kwt");
    auto tree = NewTree(dir / "tree.kwt");
    WriteFile(dir / "family.ged", c.bytes);
    ScriptedProgress progress;
    ImportResult r = ImportFile(*tree, dir / "family.ged", progress);
    ASSERT_EQ(r.outcome, ImportResult::Outcome::Imported) << r.Message;
    EXPECT_EQ(r.Charset, c.set);
    EXPECT_EQ(r.LinesReadAsWindows1252, c.readAs1252);
    db::Recordset& indi = *tree->IndiTbl;
    indi.MoveFirst();
    ASSERT_FALSE(indi.Eof());
    // The GivenNames column keeps the space that precedes the slash in "Renée /Bédard/".
    EXPECT_EQ(indi["Surname"].AsText(), "BÉDARD");
    EXPECT_EQ(indi["GivenNames"].AsText(), "Renée ");
    EXPECT_EQ(indi["BirtPlac"].AsText(), "Kraków");
    // The last step equals the file's byte size for every set, UTF-16 included, so progress
    // follows bytes read, not decoded text.
    EXPECT_EQ(progress.steps.back(), static_cast<long long>(fs::file_size(dir / "family.ged")));
  }
}

TEST(ImportFileTest, CreateTreeStopsWhereItAsksAndLeavesNothing) {
  // Asked before the file is made, once it is made and after each of the first five tables; a
  // stop at any of them leaves no file; after that the build runs to its end.
  for (int at = 1; at <= 8; ++at) {
    // Seven questions are asked: one before the file exists, one after, and one after each of the
    // first five tables. Values 1 to 7 stop the build, and 8 is never reached.
    SCOPED_TRACE(at);
    TempDir dir;
    ScriptedProgress progress(at);
    const fs::path path = dir / "new.kwt";
    db::CreateOutcome outcome = db::CreateTree(path, progress, false);
    EXPECT_EQ(outcome, at <= 7 ? db::CreateOutcome::Cancelled : db::CreateOutcome::Created);
    EXPECT_EQ(fs::exists(path), at > 7);
    // The folder's entries are counted, so a cancelled build must leave no extra file behind
    // either, and a completed one only the tree.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()),
              at > 7 ? 1 : 0);
    if (at > 7) {
      EXPECT_EQ(progress.asked, 7);
      std::vector<long long> every;  // each step, up to the total it reports
      // Every step from 0 up to kCreateSteps is reported once and in order.
      for (long long step = 0; step <= db::kCreateSteps; ++step) every.push_back(step);
      EXPECT_EQ(progress.steps, every);
      EXPECT_TRUE(db::OpenTree(path));
    }
  }
}

TEST(ImportFileTest, CreateTreeReplacesOnlyWhenAskedAndNeverATreeInUse) {
  TempDir dir;
  const fs::path path = dir / "old.kwt";
  common::NoProgress none;
  WriteFile(path, "not a tree");
  // With replace false, an existing file that is not a tree makes CreateTree throw and leaves the
  // file's bytes unchanged.
  EXPECT_THROW(db::CreateTree(path, none, false), db::DbError);
  EXPECT_EQ(test::ReadFile(path), "not a tree");
  // A file that is not a tree is not replaced even when asked.
  EXPECT_THROW(db::CreateTree(path, none, true), db::DbError);
  EXPECT_EQ(test::ReadFile(path), "not a tree");

  fs::remove(path);
  EXPECT_EQ(db::CreateTree(path, none, false), db::CreateOutcome::Created);
  // Holding the tree open makes the replacing CreateTree below fail with the "in use" message.
  auto held = db::OpenTree(path);
  try {
    db::CreateTree(path, none, true);
    ADD_FAILURE() << "a tree in use was replaced";
  } catch (const db::DbError& e) {
    EXPECT_EQ(std::string(e.what()),
              "the tree \"" + path.string() + "\" is in use by another program");
  }
  // CloseTree also empties the pointer, and only then can the tree be replaced.
  db::CloseTree(held);
  EXPECT_FALSE(held);
  EXPECT_EQ(db::CreateTree(path, none, true), db::CreateOutcome::Created);
  EXPECT_TRUE(db::OpenTree(path));
}

}  // namespace
}  // namespace kw::gedcom
