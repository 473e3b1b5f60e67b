// File > Export GEDCOM through the windows.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Text.h"
#include "forms/ExportGedcom.h"
#include "forms/ImportStatus.h"
#include "forms/Menu.h"
#include "support/WindowFixture.h"

namespace kw::forms {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// Two individuals and the family that joins them, with LF line ends. The export writes CRLF, and
// its "Records: 3" counts the two INDI records and the one FAM record; HEAD and TRLR are not
// counted.
const char* const kFamily =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Lee/\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n"
    "0 TRLR\n";

// A tree with a family imported through File > Import.
struct ExportGedcomMenuTest : ::testing::Test {
  // Imports kFamily through the File menu so that every test starts with an open tree holding
  // records. The two OnModal handlers answer the import's modal windows: OK on ImportStatus, and
  // DbStats unloaded. Without them the modal Show calls would have no one to close them.
  ExportGedcomMenuTest() {
    WriteFile(fx.dir / "family.ged", kFamily);
    fx.host.ChooseFile((fx.dir / "family.ged").string());
    fx.host.OnModal("ImportStatus",
                    [](ui::Form& w) { static_cast<ImportStatus&>(w).OkButton.Press(); });
    fx.host.OnModal("DbStats", [](ui::Form& w) { w.Unload(); });
    fx.app.Menu().ImportGEDCOM.Click();
    // Drops what the import reported, so that each test counts only the messages its own export
    // shows.
    fx.host.messages.clear();
  }
  // File > Export GEDCOM of `chosen`, the answers given in order to the questions asked.
  void Export(const fs::path& chosen, std::vector<ui::Answer> answers) {
    fx.host.ChooseSaveFile(chosen.string());
    // Answers are queued before the click, because the export asks its questions while the menu
    // handler is still running.
    for (ui::Answer a : answers) fx.host.AnswerNext(a);
    fx.app.Menu().mnuExport.Click();
  }
  test::WindowFixture fx;
};

TEST_F(ExportGedcomMenuTest, TheItemFollowsTheOpenTree) {
  Menu& m = fx.app.Menu();
  EXPECT_TRUE(m.mnuExport.Enabled());
  m.CloseDb.Click();
  EXPECT_FALSE(m.mnuExport.Enabled());
  fx.OpenTree(fx.treePath);
  EXPECT_TRUE(m.mnuExport.Enabled());
}

// Answering No to the version question gives GEDCOM 5.5.1 and Yes gives 7.0. Each pass shows two
// messages: the question, then the summary. The second pass writes over out.ged, which is a GEDCOM
// file by then, so it still asks only the version question.
TEST_F(ExportGedcomMenuTest, WritesTheVersionAskedFor) {
  struct Case {
    ui::Answer answer;
    const char* version;
  } cases[] = {{ui::Answer::No, "2 VERS 5.5.1\r\n"}, {ui::Answer::Yes, "2 VERS 7.0\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    fx.host.messages.clear();
    fx.host.pointers.clear();
    // For example, the chosen path "<dir>/out" is written as "<dir>/out.ged", which is the file
    // read on the next line.
    const fs::path out = fx.dir / "out";  // no extension: .ged is added
    Export(out, {c.answer});
    const std::string text = ReadFile(fx.dir / "out.ged");
    // rfind with a start position of 0 matches only at offset 0, so this checks that the text
    // starts with the HEAD line.
    EXPECT_EQ(text.rfind("0 HEAD\r\n", 0), 0u);
    EXPECT_NE(text.find(c.version), std::string::npos);
    EXPECT_NE(text.find("1 NAME Bob /Lee/\r\n"), std::string::npos);
    ASSERT_EQ(fx.host.messages.size(), 2u);
    EXPECT_EQ(fx.host.messages[0].style,
              ui::mb::YesNoCancel | ui::mb::Question | ui::mb::DefaultButton2);
    EXPECT_EQ(fx.host.messages[1].text,
              "Exported " + (fx.dir / "out.ged").string() + "\r\nRecords: 3");
    EXPECT_EQ(fx.host.messages[1].title, "Export GEDCOM");
    EXPECT_EQ(fx.host.pointers,
              (std::vector<ui::Pointer>{ui::Pointer::Hourglass, ui::Pointer::Default}));
  }
  // There is one save dialog per pass. The preset name is "tree.ged": the fixture's tree file name
  // with the GEDCOM extension.
  ASSERT_EQ(fx.host.saveRequests.size(), 2u);
  EXPECT_EQ(fx.host.saveRequests[0].title, "Export GEDCOM");
  EXPECT_EQ(fx.host.saveRequests[0].pattern, "*.ged;*.gdz");
  EXPECT_EQ(fx.host.saveRequests[0].presetName, "tree.ged");
}

// The open tree and a file that is no GEDCOM file are never written over unasked; a GEDCOM file
// is (the save dialog has asked already), and Cancel at the version writes nothing.
TEST_F(ExportGedcomMenuTest, WhatIsNotAGedcomFileIsKept) {
  const std::string tree = ReadFile(fx.treePath);
  // No answer is queued. Choosing the open tree's own file stops at one message, before any
  // question, and the tree stays open.
  Export(fx.treePath, {});
  ASSERT_EQ(fx.host.messages.size(), 1u);
  EXPECT_EQ(fx.host.messages[0].text,
            common::ShortPath(fx.treePath.string()) +
                " is the open tree itself; choose another name for the GEDCOM file");
  EXPECT_TRUE(fx.app.Tree());

  const fs::path notes = fx.dir / "notes.ged";
  WriteFile(notes, "my notes");
  fx.host.messages.clear();
  // No to "Replace it?" ends the export there, so the version is never asked and the file keeps
  // its bytes.
  Export(notes, {ui::Answer::No});
  ASSERT_EQ(fx.host.messages.size(), 1u);
  EXPECT_EQ(fx.host.messages[0].text,
            common::ShortPath(notes.string()) + " exists and is not a GEDCOM file.\r\nReplace it?");
  EXPECT_EQ(fx.host.messages[0].style,
            ui::mb::YesNo | ui::mb::Exclamation | ui::mb::DefaultButton2);
  EXPECT_EQ(ReadFile(notes), "my notes");

  fx.host.messages.clear();
  // Yes to replacing, then Cancel at the version question: two messages, and still nothing
  // written.
  Export(notes, {ui::Answer::Yes, ui::Answer::Cancel});
  EXPECT_EQ(fx.host.messages.size(), 2u);
  EXPECT_EQ(ReadFile(notes), "my notes");

  // Yes, then No, writes a 5.5.1 file over the notes, which makes it pass LooksLikeGedcom.
  Export(notes, {ui::Answer::Yes, ui::Answer::No});
  EXPECT_TRUE(LooksLikeGedcom(notes));
  fx.host.messages.clear();
  Export(notes, {ui::Answer::No});  // a GEDCOM file now: only the version is asked
  EXPECT_EQ(fx.host.messages.size(), 2u);
}

// The explicit length 14 keeps the embedded zero bytes, which a C string literal would otherwise
// end at. An empty file and plain prose are refused. A .gdz file counts only when it starts with
// the four bytes given, so GEDCOM text under that extension is refused.
TEST(ExportGedcomTest, WhatLooksLikeAGedcomFile) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    bool gedcom;
  } cases[] = {
      {"a.ged", "0 HEAD\r\n1 GEDC\r\n", true},
      {"b.ged",
       "\xEF\xBB\xBF"
       "0 HEAD\n",
       true},
      {"c.ged",
       std::string("\xFF\xFE"
                   "0\0 \0H\0E\0A\0D\0",
                   14),
       true},
      {"d.ged", "", false},
      {"e.ged", "Dear all,\n", false},
      {"f.gdz", std::string("PK\x03\x04", 4) + "rest", true},
      {"g.gdz", "0 HEAD\n", false},
  };
  for (const Case& c : cases) {
    WriteFile(dir / c.name, c.bytes);
    EXPECT_EQ(LooksLikeGedcom(dir / c.name), c.gedcom) << c.name;
  }
}

}  // namespace
}  // namespace kw::forms
