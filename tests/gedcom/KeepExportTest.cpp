// Every line of a GEDCOM file kept whole (the line tables GedRecord and GedLine), and the export
// that writes the kept records back: the grammar and the joining of continuation lines, GEDCOM
// 7.0, GEDZIP archives, long values, cross-reference identifiers, a cancelled import, a tree
// opened read-only.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>

#include <string>
#include <vector>

#include "common/Progress.h"
#include "common/Text.h"
#include "db/Database.h"
#include "db/RecordLines.h"
#include "db/TreeFiles.h"
#include "gedcom/ExportFile.h"
#include "gedcom/ImportFile.h"
#include "gedcom/RecordKeeper.h"
#include "support/Files.h"
#include "support/TestProgress.h"
#include "support/TreeFixture.h"

namespace kw::gedcom {
namespace {

using test::ReadFile;
using test::TreeFixture;
using test::WriteFile;

std::vector<db::StoredRecord> KeptIn(const db::Tree& tree) {
  std::vector<db::StoredRecord> records;
  db::RecordLinesReader reader(*tree.Db);
  db::StoredRecord record;
  while (reader.Next(record)) records.push_back(record);
  return records;
}

std::vector<KeptRecord> Keep(const std::vector<std::string>& lines, KeptCounts* counts = nullptr) {
  std::vector<KeptRecord> records;
  RecordKeeper keeper(1, [&](const KeptRecord& r) { records.push_back(r); });
  for (const std::string& line : lines) keeper.Take(line);
  keeper.Finish();
  if (counts != nullptr) *counts = keeper.Counts();
  return records;
}

TEST(RecordKeeperTest, GrammarTakesLinesApart) {
  struct Case {
    std::string line;
    bool ok;
    int level;
    std::string xref, tag, value;
  };
  const Case cases[] = {
      {"0 HEAD", true, 0, "", "HEAD", ""},
      {"0 @I1@ INDI", true, 0, "I1", "INDI", ""},
      {"1 NAME John /Doe/", true, 1, "", "NAME", "John /Doe/"},
      {"2 CONC  leading space kept ", true, 2, "", "CONC", " leading space kept "},
      {"  12   _UID  x", true, 12, "", "_UID", " x"},  // indented, spaces between
      {"1 NOTE @N1@", true, 1, "", "NOTE", "@N1@"},
      {"1 TAG ", true, 1, "", "TAG", ""},
      {"", false, 0, "", "", ""},
      {"1", false, 0, "", "", ""},
      {"x NAME y", false, 0, "", "", ""},
      {"0 @I1 INDI", false, 0, "", "", ""},
      {"0 @I1@", false, 0, "", "", ""},
      {"1234 TAG", false, 0, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto parsed = ParseGrammarLine(c.line);
    ASSERT_EQ(parsed.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(parsed->level, c.level);
    EXPECT_EQ(parsed->xref, c.xref);
    EXPECT_EQ(parsed->tag, c.tag);
    EXPECT_EQ(parsed->value, c.value);
  }
}

TEST(RecordKeeperTest, ContinuationsJoinTheLineTheyContinue) {
  KeptCounts counts;
  auto records =
      Keep({"0 HEAD", "1 GEDC", "2 VERS 5.5.1", "0 @N1@ NOTE first", "1 CONC  half", "1 CONT",
            "1 CONT second", "0 @I1@ INDI", "1 NOTE a", "2 SOUR @S1@", "2 CONC b",  // after a child
            "3 CONT orphan",                   // under SOUR... level 2 has SOUR: joins it
            "1 BIRT", "3 CONC skipped level",  // nothing at 2
            "", "0 TRLR", "1 AFTER trailer"},
           &counts);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1].value, "first half\n\nsecond");
  EXPECT_TRUE(records[1].lines.empty());
  const auto& indi = records[2].lines;
  ASSERT_EQ(indi.size(), 4u);
  EXPECT_EQ(indi[0].value, "ab");
  EXPECT_EQ(indi[1].value, "@S1@\norphan");
  EXPECT_EQ(indi[3].tag, "CONC");  // kept as a line of its own
  EXPECT_EQ(indi[3].level, 3);
  EXPECT_EQ(counts.lines, 14);
  EXPECT_EQ(counts.notKept, (UnstoredCounts{{{"INDI", ""}, 1}, {{"TRLR", "AFTER"}, 1}}));
  EXPECT_EQ(counts.records, (std::map<std::string, long>{{"HEAD", 1}, {"NOTE", 1}, {"INDI", 1}}));
}

TEST(RecordKeeperTest, Gedcom70UndoublesALeadingAtAndHasNoConc) {
  auto records = Keep({"0 HEAD", "1 GEDC", "2 VERS 7.0", "0 @N1@ SNOTE @@me", "1 CONT @@@@x",
                       "1 CONC y", "1 CONT a@@b", "1 NOTE @N1@"});
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].value, "@me\n@@@x\na@@b");
  ASSERT_EQ(records[1].lines.size(), 2u);
  EXPECT_EQ(records[1].lines[0].tag, "CONC");  // no continuation in 7.0
  EXPECT_EQ(records[1].lines[1].value, "@N1@");
}

// A GEDCOM 7.0 file with what 7.0 brings (shared notes, extension tags declared in SCHMA,
// EXID, UID, "@@"), imported: every line kept, the classic tables filled as before.
TEST(KeepTest, Gedcom70FileIsKeptWhole) {
  TreeFixture fx;
  const std::string text =
      "0 HEAD\n1 GEDC\n2 VERS 7.0\n1 SCHMA\n2 TAG _SKYPEID http://xmlns.com/foaf/0.1/skypeID\n"
      "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 BIRT\n2 DATE 1 JAN 1900\n1 SNOTE @N1@\n"
      "1 EXID 123\n2 TYPE http://example.com\n1 UID 2d2c8b2f-5d0a-4a5a-9d8a-7a8a1a7a1a7a\n"
      "1 _SKYPEID ann.lee\n1 FAMS @F1@\n"
      "0 @F1@ FAM\n1 WIFE @I1@\n1 MARR\n2 DATE 1920\n"
      "0 @N1@ SNOTE @@ann on the net\n1 CONT line two\n0 TRLR\n";
  WriteFile(fx.dir / "v7.ged", text);
  const ImportResult r = fx.Import(fx.dir / "v7.ged");
  EXPECT_EQ(r.Individuals, 1);
  EXPECT_EQ(r.Families, 1);
  EXPECT_TRUE(r.Kept.notKept.empty());
  EXPECT_EQ(r.Kept.lines, r.LinesRead - 1);  // all but the trailer
  const auto kept = KeptIn(fx.Tables());
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_EQ(kept[0].tag, "HEAD");
  EXPECT_EQ(kept[0].lines.size(), 4u);
  EXPECT_EQ(kept[1].xref, "I1");
  EXPECT_EQ(kept[1].rin, 1);
  ASSERT_EQ(kept[1].lines.size(), 10u);
  EXPECT_EQ(kept[1].lines[5].tag, "EXID");
  EXPECT_EQ(kept[1].lines[8].tag, "_SKYPEID");
  EXPECT_EQ(kept[2].rin, 1);  // the family's MRIN
  EXPECT_EQ(kept[3].tag, "SNOTE");
  EXPECT_EQ(kept[3].value, "@ann on the net\nline two");

  // Written back as 7.0: the same lines, the "@" doubled again.
  common::NoProgress none;
  const auto out = fx.dir / "out.ged";
  ASSERT_EQ(ExportFile(fx.Tables(), out, GedcomVersion::V70, none).outcome,
            ExportResult::Outcome::Exported);
  const std::string written = ReadFile(out);
  const std::string header = "0 HEAD\r\n1 GEDC\r\n2 VERS 7.0\r\n1 SOUR Kinweaver\r\n2 VERS " +
                             std::string(common::kVersion) + "\r\n";
  EXPECT_EQ(written.substr(0, header.size()), header);
  EXPECT_NE(written.find("1 SCHMA\r\n2 TAG _SKYPEID http://xmlns.com/foaf/0.1/skypeID\r\n"),
            std::string::npos);
  EXPECT_NE(written.find("0 @N1@ SNOTE @@ann on the net\r\n1 CONT line two\r\n0 TRLR\r\n"),
            std::string::npos);
  EXPECT_NE(written.find("1 SNOTE @N1@\r\n"), std::string::npos);  // a pointer, not doubled
}

// Values longer than a 5.5.1 line are written over CONC lines of at most 255 bytes, never cut
// inside a UTF-8 character or next to a space, and read back the same.
TEST(KeepTest, LongValuesAreSplitWhereAReaderJoinsThemBack) {
  TreeFixture fx;
  std::string note;
  for (int i = 0; i < 120; ++i) note += "Größe ";          // spaces every 8 bytes
  note += std::string(600, 'x') + "\xE2\x82\xAC" + "end";  // no space for 600 bytes, a euro
  const std::string spaces(300, ' ');                      // nowhere to cut but by spaces
  WriteFile(fx.dir / "long.ged", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NOTE " + note +
                                     "\n1 NOTE a" + spaces + "b\n0 TRLR\n");
  fx.Import(fx.dir / "long.ged");
  common::NoProgress none;
  ASSERT_EQ(ExportFile(fx.Tables(), fx.dir / "out.ged", GedcomVersion::V551, none).outcome,
            ExportResult::Outcome::Exported);
  const std::string written = ReadFile(fx.dir / "out.ged");
  std::size_t start = 0;
  int concs = 0;
  while (start < written.size()) {
    const std::size_t end = written.find("\r\n", start);
    const std::string line = written.substr(start, end - start);
    EXPECT_LE(line.size(), 255u) << line;
    if (line.rfind("2 CONC ", 0) == 0) {
      ++concs;
      EXPECT_NE(static_cast<unsigned char>(line[7]) & 0xC0, 0x80) << "cut inside a character";
    }
    start = end + 2;
  }
  EXPECT_GE(concs, 6);
  std::vector<KeptRecord> back;
  ReadRecords(fx.dir / "out.ged", [&](const KeptRecord& r) { back.push_back(r); });
  ASSERT_EQ(back.size(), 2u);
  ASSERT_EQ(back[1].lines.size(), 2u);
  EXPECT_EQ(back[1].lines[0].value, note);
  EXPECT_EQ(back[1].lines[1].value, "a" + spaces + "b");
  // Where a space could be avoided, no CONC line starts or the line before it ends with one.
  EXPECT_EQ(written.find(" \r\n2 CONC "), written.find(" \r\n2 CONC  "));
}

// Identifiers stay where valid and unique; the others are replaced, in their pointers too,
// within the import that brought them.
TEST(KeepTest, IdentifiersStayOrAreReplacedConsistently) {
  TreeFixture fx;
  WriteFile(fx.dir / "a.ged",
            "0 HEAD\n0 @I1@ INDI\n1 FAMS @F-1@\n0 @F-1@ FAM\n1 HUSB @I1@\n0 TRLR\n");
  WriteFile(fx.dir / "b.ged", "0 HEAD\n0 @I1@ INDI\n1 NOTE x\n0 @F2@ FAM\n1 HUSB @I1@\n0 TRLR\n");
  fx.Import(fx.dir / "a.ged");
  fx.Import(fx.dir / "b.ged");
  common::NoProgress none;
  const ExportResult r = ExportFile(fx.Tables(), fx.dir / "out.ged", GedcomVersion::V70, none);
  ASSERT_EQ(r.outcome, ExportResult::Outcome::Exported);
  EXPECT_EQ(r.Records, 4);   // the second file's header is not written
  EXPECT_EQ(r.NewXrefs, 2);  // F-1 is no 7.0 identifier; the second I1 is taken
  const std::string written = ReadFile(fx.dir / "out.ged");
  EXPECT_EQ(written.substr(written.find("0 @I1@")),  // after the header
            "0 @I1@ INDI\r\n1 FAMS @X1@\r\n0 @X1@ FAM\r\n1 HUSB @I1@\r\n"
            "0 @X2@ INDI\r\n1 NOTE x\r\n0 @F2@ FAM\r\n1 HUSB @X2@\r\n0 TRLR\r\n");
  // 5.5.1 takes F-1 as it is.
  ASSERT_EQ(ExportFile(fx.Tables(), fx.dir / "551.ged", GedcomVersion::V551, none).NewXrefs, 1);
}

// A cancelled import keeps no line, also in a tree that kept another file before; a failed
// export or cancelled one leaves the file that was there.
TEST(KeepTest, CancelledImportKeepsNoLine) {
  TreeFixture fx;
  WriteFile(fx.dir / "a.ged", "0 HEAD\n0 @I1@ INDI\n1 NAME A\n0 TRLR\n");
  fx.Import(fx.dir / "a.ged");
  std::string text = "0 HEAD\n";
  for (int i = 1; i <= 200; ++i) text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME B\n";
  WriteFile(fx.dir / "b.ged", text + "0 TRLR\n");
  test::StopAt stop(150);
  const ImportResult r = ImportFile(fx.Tables(), fx.dir / "b.ged", stop);
  EXPECT_EQ(r.outcome, ImportResult::Outcome::Cancelled);
  EXPECT_EQ(KeptIn(fx.Tables()).size(), 2u);

  WriteFile(fx.dir / "out.ged", "before");
  test::StopAt stopExport(2);
  EXPECT_EQ(ExportFile(fx.Tables(), fx.dir / "out.ged", GedcomVersion::V551, stopExport).outcome,
            ExportResult::Outcome::Cancelled);
  EXPECT_EQ(ReadFile(fx.dir / "out.ged"), "before");
  for (const auto& entry : std::filesystem::directory_iterator(fx.dir.Path())) {
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
  }
}

// The export only reads: a tree opened read-only is written out.
TEST(KeepTest, ExportReadsATreeOpenedReadOnly) {
  TreeFixture fx;
  WriteFile(fx.dir / "a.ged", "0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n0 TRLR\n");
  fx.Import(fx.dir / "a.ged");
  fx.CloseTree();
  auto tree = db::OpenTree(fx.treePath, db::Database::Access::ReadOnly);
  common::NoProgress none;
  const ExportResult r = ExportFile(*tree, fx.dir / "out.ged", GedcomVersion::V551, none);
  ASSERT_EQ(r.outcome, ExportResult::Outcome::Exported) << r.Message;
  EXPECT_EQ(r.Records, 1);
  EXPECT_NE(ReadFile(fx.dir / "out.ged").find("0 @I1@ INDI\r\n1 NAME A /B/\r\n0 TRLR\r\n"),
            std::string::npos);
}

// Records an earlier version kept one row a line (GedLine, their Lines Null) are exported as
// records kept in one value are, also when the rows lie out of order (here backwards), and
// mixed with records of a later import.
TEST(KeepTest, LinesKeptOneRowALineByAnEarlierVersionAreExported) {
  TreeFixture fx;
  WriteFile(fx.dir / "a.ged",
            "0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n2 DATE 1 JAN 1900\n1 NOTE one\n2 CONT "
            "two\n0 @F1@ FAM\n1 HUSB @I1@\n0 TRLR\n");
  fx.Import(fx.dir / "a.ged");
  common::NoProgress none;
  ASSERT_EQ(ExportFile(fx.Tables(), fx.dir / "new.ged", GedcomVersion::V551, none).outcome,
            ExportResult::Outcome::Exported);
  const std::vector<db::StoredRecord> records = KeptIn(fx.Tables());
  sqlite3* raw = fx.Tables().Db->Handle();
  auto exec = [&](const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  };
  exec("UPDATE GedRecord SET Lines = NULL");
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    for (long n = static_cast<long>(record->lines.size()); n >= 1; --n) {
      const db::StoredLine& line = record->lines[static_cast<std::size_t>(n - 1)];
      char* sql =
          sqlite3_mprintf("INSERT INTO GedLine VALUES (%ld, %ld, %ld, %Q, %Q, %Q)", record->recNo,
                          n, line.level, line.tag.c_str(), line.xref.c_str(), line.value.c_str());
      exec(sql);
      sqlite3_free(sql);
    }
  }
  EXPECT_EQ(KeptIn(fx.Tables()).size(), records.size());
  ASSERT_EQ(ExportFile(fx.Tables(), fx.dir / "old.ged", GedcomVersion::V551, none).outcome,
            ExportResult::Outcome::Exported);
  EXPECT_EQ(ReadFile(fx.dir / "old.ged"), ReadFile(fx.dir / "new.ged"));

  // A later import keeps its lines in one value; both kinds are read in record order.
  WriteFile(fx.dir / "b.ged", "0 HEAD\n0 @I9@ INDI\n1 NAME C /D/\n0 TRLR\n");
  fx.Import(fx.dir / "b.ged");
  const std::vector<db::StoredRecord> after = KeptIn(fx.Tables());
  ASSERT_EQ(after.size(), records.size() + 2);  // its header and I9
  EXPECT_EQ(after[1].lines.size(), records[1].lines.size());
  ASSERT_EQ(after.back().lines.size(), 1u);
  EXPECT_EQ(after.back().lines[0].value, "C /D/");
}

// A GEDZIP archive made here with libzip: a GEDCOM file with one OBJE/FILE and a small image.
// The import keeps the image's bytes in the tree; the export writes both back into an archive.
TEST(KeepTest, GedzipImageIsImportedAndExported) {
  TreeFixture fx;
  const std::string ged =
      "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME Ann /Lee/\n1 OBJE @O1@\n"
      "0 @O1@ OBJE\n1 FILE media/ann.png\n2 FORM image/png\n0 TRLR\n";
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89",
                  33);
  const auto archive = fx.dir / "family.gdz";
  {
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    zip_file_add(z, "gedcom.ged", zip_source_buffer(z, ged.data(), ged.size(), 0), 0);
    zip_dir_add(z, "media", 0);
    zip_file_add(z, "media/ann.png", zip_source_buffer(z, png.data(), png.size(), 0), 0);
    ASSERT_EQ(zip_close(z), 0);
  }
  const ImportResult r = fx.Import(archive);
  EXPECT_EQ(r.Individuals, 1);
  EXPECT_EQ(r.Kept.records.at("OBJE"), 1);
  std::vector<std::pair<std::string, std::string>> media;
  db::EachMediaFile(*fx.Tables().Db, [&](std::string_view path, std::string_view data) {
    media.emplace_back(path, data);
  });
  ASSERT_EQ(media.size(), 1u);
  EXPECT_EQ(media[0].first, "media/ann.png");
  EXPECT_EQ(media[0].second, png);

  common::NoProgress none;
  const auto out = fx.dir / "out.gdz";
  const ExportResult e = ExportFile(fx.Tables(), out, GedcomVersion::V70, none);
  ASSERT_EQ(e.outcome, ExportResult::Outcome::Exported) << e.Message;
  EXPECT_EQ(e.MediaFiles, 1);
  int error = 0;
  zip_t* z = zip_open(out.c_str(), ZIP_RDONLY, &error);
  ASSERT_NE(z, nullptr);
  auto entry = [&](const char* name) {
    zip_stat_t stat;
    if (zip_stat(z, name, 0, &stat) != 0) return std::string("(missing)");
    std::string data(stat.size, '\0');
    zip_file_t* f = zip_fopen(z, name, 0);
    zip_fread(f, data.data(), data.size());
    zip_fclose(f);
    return data;
  };
  EXPECT_EQ(entry("media/ann.png"), png);
  EXPECT_NE(entry("gedcom.ged").find("0 @O1@ OBJE\r\n1 FILE media/ann.png\r\n2 FORM image/png\r\n"),
            std::string::npos);
  zip_discard(z);
}

TEST(KeepTest, ArchiveWithoutGedcomFileIsRefused) {
  TreeFixture fx;
  const auto archive = fx.dir / "empty.gdz";
  int error = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  zip_file_add(z, "other.ged", zip_source_buffer(z, "0 HEAD\n", 7, 0), 0);
  ASSERT_EQ(zip_close(z), 0);
  common::NoProgress none;
  const ImportResult r = ImportFile(fx.Tables(), archive, none);
  EXPECT_EQ(r.outcome, ImportResult::Outcome::Failed);
  EXPECT_NE(r.Message.find("holds no gedcom.ged"), std::string::npos) << r.Message;
  WriteFile(fx.dir / "bad.gdz", "not a zip\n");
  EXPECT_EQ(ImportFile(fx.Tables(), fx.dir / "bad.gdz", none).outcome,
            ImportResult::Outcome::Failed);
}

}  // namespace
}  // namespace kw::gedcom
