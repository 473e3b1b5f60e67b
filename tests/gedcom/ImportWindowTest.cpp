// The import as the user meets it: the file dialog, the window, Start and Cancel, the
// statistics window and the menu afterwards, and every kind of bad input, which must leave the
// tree exactly as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ImportFixture.h"
#include "common/Text.h"
#include "forms/DbStats.h"
#include "forms/ImportStatus.h"
#include "forms/Menu.h"
#include "support/WindowFixture.h"

namespace kw::gedcom {
namespace {

using forms::ImportStatus;

// A started program with a fresh tree, importing through File > Import as a user would.
class WindowImportDriver : public TreeReader {
 public:
  // File > Import of `path`: Start is pressed and the statistics window closed again.
  void ImportFile(const std::filesystem::path& path) {
    Choose(path);
    f.host.OnModal("ImportStatus",
                   [](ui::Form& w) { static_cast<ImportStatus&>(w).OkButton.Press(); });
    f.host.OnModal("DbStats", [](ui::Form& w) { w.Unload(); });
    std::size_t before = f.host.messages.size();
    try {
      RunImport();
    } catch (const ui::ProgramEnded&) {
      ADD_FAILURE() << "the import ended the program";
    }
    EXPECT_EQ(f.host.messages.size(), before)
        << "unexpected message: " << f.host.messages.back().text;
  }
  // Writes `text` (bytes as given; "\n" is not converted) to a file and imports it.
  void Import(const std::string& text) {
    auto path = f.dir / ("in" + std::to_string(++files_) + ".ged");
    test::WriteFile(path, text);
    ImportFile(path);
  }
  // The file the user chooses in File > Import's dialog. Into a tree that already holds people
  // the user then agrees to add to them (see RunImport).
  void Choose(const std::filesystem::path& path) {
    f.host.ChooseFile(path.string());
    if (f.app.Tables().IndiTbl->RecordCount() > 0) f.host.AnswerNext(ui::Answer::Yes);
  }
  // File > Import as chosen. The question whether to add to the people already there (tested
  // on its own) is taken off the recorded messages, so that they show what the import said.
  void RunImport() {
    Window().ImportCommand();
    std::erase_if(f.host.messages, [](const test::RecordedMessage& m) {
      return m.text.rfind("The tree already holds ", 0) == 0;
    });
  }
  // File > Import of a file that the import refuses or fails on: returns the message shown;
  // the program must go on with the tree open.
  std::string ImportFailing(const std::filesystem::path& path) {
    Choose(path);
    f.host.OnModal("ImportStatus",
                   [](ui::Form& w) { static_cast<ImportStatus&>(w).OkButton.Press(); });
    std::size_t before = f.host.messages.size();
    // The message, then back to the main window: the program goes on with the tree open.
    EXPECT_NO_THROW(RunImport());
    EXPECT_FALSE(f.host.programEnded);
    EXPECT_TRUE(Window().Failed);
    EXPECT_FALSE(Window().IsLoaded());
    EXPECT_TRUE(f.app.Tree() != nullptr);
    if (f.host.messages.size() != before + 1) {
      ADD_FAILURE() << "expected one message, got " << f.host.messages.size() - before;
      return "";
    }
    return f.host.messages.back().text;
  }

  ImportStatus& Window() { return f.app.ImportStatus(); }

  test::WindowFixture f;
  int files_ = 0;

 protected:
  db::Tree& Tree() override { return f.app.Tables(); }
};

class ImportWindowTest : public ::testing::Test, public WindowImportDriver {};

const char* kFamily =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 NOTE first\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Lee/\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Cy /Lee/\n1 NOTE child\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n"
    "0 TRLR\n";

// A second file whose family record comes first, with a NOTE that is no individual's: Cy of the
// first file, the individual read last before it, keeps his note as it was.
const char* kMore =
    "0 HEAD\n"
    "0 @F7@ FAM\n1 NOTE more about Cy\n1 CHIL @I1@\n"
    "0 @I1@ INDI\n1 NAME Dee /Ray/\n1 FAMS @F7@\n1 NOTE dee\n"
    "0 @I2@ INDI\n1 NAME Eve /Ray/\n"
    "0 @F8@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
    "0 TRLR\n";

TEST_F(ImportWindowTest, FileDialogWindowAndStatistics) {
  auto path = f.dir / "family.ged";
  test::WriteFile(path, kFamily);
  Choose(path);
  f.host.OnModal("ImportStatus", [&](ui::Form& form) {
    auto& w = static_cast<ImportStatus&>(form);
    EXPECT_EQ(w.Caption(), "Import GEDCOM");
    EXPECT_EQ(w.FileInfo.Caption(), "Import " + common::ShortPath(path.string()));
    EXPECT_EQ(w.OkButton.Caption(), "Start");
    EXPECT_FALSE(w.ProgressBar1.Visible());
    f.host.AtDoEvents(2, [&] {
      EXPECT_EQ(w.FileInfo.Caption(), "Importing " + common::ShortPath(path.string()));
      EXPECT_TRUE(w.ProgressBar1.Visible());
      EXPECT_FALSE(w.OkButton.Enabled());
      EXPECT_EQ(w.ProgressBar1.Max(), static_cast<long>(std::string(kFamily).size()));
    });
    w.OkButton.Press();
    EXPECT_FALSE(w.IsLoaded());
  });
  f.host.OnModal("DbStats", [&](ui::Form& form) {
    auto& s = static_cast<forms::DbStats&>(form);
    EXPECT_EQ(s.DbName.Text(), f.app.DbPath());
    EXPECT_EQ(s.IndiCnt.Text(), "3");
    EXPECT_EQ(s.FamCnt.Text(), "1");
    s.Command1.Press();
  });
  long events = f.host.doEventsCount;
  f.app.Menu().ImportGEDCOM_Click();

  ASSERT_EQ(f.host.fileRequests.size(), 2u);  // File > New, then File > Import
  const ui::FileRequest& r = f.host.fileRequests[1];
  EXPECT_EQ(r.title, "Open GEDCOM");
  EXPECT_EQ(r.filterDescription, "GEDCOM Files");
  EXPECT_EQ(r.pattern, "*.ged");
  EXPECT_EQ(r.presetName, "*.ged");
  EXPECT_TRUE(f.host.messages.empty());
  EXPECT_EQ(f.host.pointers.back(), ui::Pointer::Default);
  EXPECT_EQ(f.host.doEventsCount - events, 16);  // once per line

  forms::Menu& m = f.app.Menu();
  struct Item {
    ui::MenuItem& item;
    bool enabled;
  } items[] = {{m.CreateDb, false},    {m.OpenDb, false},      {m.CloseDb, true},
               {m.ImportGEDCOM, true}, {m.GenHTML, true},      {m.ViewStatistics, true},
               {m.ViewDatabase, true}, {m.ReportOptions, true}};
  for (const Item& i : items) EXPECT_EQ(i.item.Enabled(), i.enabled) << i.item.Name();
}

TEST_F(ImportWindowTest, AFileCutShortIsSaidToBeCutShortAfterTheStatistics) {
  for (const char* text : {"0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Cut/\n1 BIRT\n2 DA", kFamily}) {
    auto path = f.dir / (std::to_string(Count("IndiTbl")) + ".ged");
    test::WriteFile(path, text);
    Choose(path);
    f.host.OnModal("ImportStatus",
                   [](ui::Form& w) { static_cast<ImportStatus&>(w).OkButton.Press(); });
    f.host.OnModal("DbStats", [](ui::Form& w) { w.Unload(); });
    RunImport();
  }
  EXPECT_EQ(f.host.MessageTexts(),
            std::vector<std::string>{
                "The file ends without its trailer record (0 TRLR) and may be incomplete."});
  EXPECT_EQ(Count("IndiTbl"), 4);
}

TEST_F(ImportWindowTest, LinesNotValidInTheNamedSetAreCountedAfterTheStatistics) {
  auto path = f.dir / "wrong.ged";
  test::WriteFile(path,
                  "0 HEAD\n1 CHAR ASCII\n0 @I1@ INDI\n1 NAME Ren\xE9"
                  "e /B\xE9"
                  "dard/\n0 TRLR\n");
  Choose(path);
  f.host.OnModal("ImportStatus",
                 [](ui::Form& w) { static_cast<ImportStatus&>(w).OkButton.Press(); });
  f.host.OnModal("DbStats", [](ui::Form& w) { w.Unload(); });
  RunImport();
  EXPECT_EQ(f.host.MessageTexts(),
            std::vector<std::string>{"1 line was not valid ASCII and read as Windows-1252."});
  EXPECT_EQ(f.host.messages.back().style, ui::mb::OKOnly | ui::mb::Information);
}

// Into a tree that holds people, an import adds to them only once the user says so; No is the
// default answer and leaves the tree as it is.
TEST_F(ImportWindowTest, ASecondImportAsksBeforeAddingToThePeopleThere) {
  Import(kFamily);
  const TreeRows before = Rows();
  auto path = f.dir / "more.ged";
  test::WriteFile(path, kMore);
  for (ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
    SCOPED_TRACE(answer == ui::Answer::Yes ? "Yes" : "No");
    f.host.messages.clear();
    f.host.ChooseFile(path.string());
    f.host.AnswerNext(answer);
    if (answer == ui::Answer::Yes) {
      f.host.OnModal("ImportStatus",
                     [](ui::Form& w) { static_cast<ImportStatus&>(w).OkButton.Press(); });
      f.host.OnModal("DbStats", [](ui::Form& w) { w.Unload(); });
    }
    const std::size_t shown = f.host.modalShown.size();
    f.app.Menu().ImportGEDCOM.Click();
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0].text,
              "The tree already holds 3 individuals. Add the file's records to them?");
    EXPECT_EQ(f.host.messages[0].style, ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2);
    EXPECT_EQ(f.host.messages[0].title, "Import GEDCOM");
    if (answer == ui::Answer::No) {
      EXPECT_EQ(f.host.modalShown.size(), shown) << "no import window";
      EXPECT_EQ(Rows(), before);
    } else {
      EXPECT_EQ(Count("IndiTbl"), 5);
    }
  }
}

TEST_F(ImportWindowTest, CancelInTheFileDialogDoesNothing) {
  f.host.ChooseFile(std::nullopt);
  TreeRows before = Rows();
  f.app.Menu().ImportGEDCOM_Click();
  EXPECT_TRUE(f.host.modalShown.size() == 1);  // only CreateStatus, from File > New
  EXPECT_EQ(Rows(), before);
}

TEST_F(ImportWindowTest, CancelBeforeStartLeavesTheTreeAlone) {
  Import(kFamily);
  TreeRows before = Rows();
  auto path = f.dir / "more.ged";
  test::WriteFile(path, kMore);
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel");
    f.app.ImportStatus().Flags.Cancel = false;
    Choose(path);
    f.host.OnModal("ImportStatus", [&](ui::Form& form) {
      auto& w = static_cast<ImportStatus&>(form);
      closeBox ? w.CloseBox() : w.CancelButton.Press();
    });
    std::size_t shown = f.host.modalShown.size();
    RunImport();
    EXPECT_EQ(f.host.modalShown.size(), shown + 1);  // no statistics window
    EXPECT_TRUE(f.app.ImportStatus().Flags.Cancel);
    EXPECT_EQ(Rows(), before);
  }
  EXPECT_TRUE(f.host.messages.empty());
}

TEST_F(ImportWindowTest, CancelDuringTheImport) {
  Import(kFamily);
  TreeRows before = Rows();
  auto path = f.dir / "more.ged";
  test::WriteFile(path, kMore);

  for (long atLine : {1L, 6L, 14L}) {
    SCOPED_TRACE(atLine);
    // Answered Yes: every table is exactly as before, the note added to Cy included.
    Choose(path);
    f.host.OnModal("ImportStatus", [&](ui::Form& form) {
      auto& w = static_cast<ImportStatus&>(form);
      f.host.AtDoEvents(atLine, [&] { w.CancelButton.Press(); });
      f.host.AnswerNext(ui::Answer::Yes);
      w.OkButton.Press();
      EXPECT_FALSE(w.IsLoaded());
    });
    std::size_t shown = f.host.modalShown.size();
    RunImport();
    EXPECT_EQ(f.host.modalShown.size(), shown + 1);  // no statistics window
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0].text, "Import Cancelled - Confirm?");
    EXPECT_EQ(f.host.messages[0].style, ui::mb::YesNo | ui::mb::Exclamation);
    EXPECT_EQ(f.host.messages[0].title, "Import GEDCOM");
    EXPECT_EQ(Rows(), before);
    f.host.messages.clear();
  }

  // Answered No: the import goes on as if nothing had happened.
  WindowImportDriver plain;
  plain.Import(kFamily);
  plain.Import(kMore);
  Choose(path);
  f.host.OnModal("ImportStatus", [&](ui::Form& form) {
    auto& w = static_cast<ImportStatus&>(form);
    f.host.AtDoEvents(6, [&] { w.CancelButton.Press(); });
    f.host.AnswerNext(ui::Answer::No);
    w.OkButton.Press();
  });
  f.host.OnModal("DbStats", [](ui::Form& w) { w.Unload(); });
  RunImport();
  EXPECT_EQ(f.host.messages.size(), 1u);
  EXPECT_FALSE(f.app.ImportStatus().Flags.Cancel);
  EXPECT_EQ(Rows(false), plain.Rows(false));
  EXPECT_EQ(Note(3), "child ");
}

TEST_F(ImportWindowTest, BadInputIsRefusedAndTheTreeKept) {
  Import(kFamily);
  const TreeRows before = Rows();
  struct Case {
    const char* name;
    std::string bytes;
    const char* starts;  // the message's first line
    const char* says;    // and what it says about the file
  } cases[] = {
      {"empty", "", "Error in ReadGED\r\n", "the file is empty"},
      {"no line break", "0 HEAD 0 TRLR", "Error in ReadGED\r\n", "no line break"},
      {"only line breaks", "\r\n\r\n\n\r", "Error in ReadGED\r\n", "holds only empty lines"},
      {"text", "\nDear all,\n0 here is the tree\n", "Error in ReadGED\r\n",
       "line 2 does not start with the level 0 of a record: this is not a GEDCOM file"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "Error in ReadGED\r\n",
       "binary data"},
      {"UTF-16 without a byte-order mark", std::string("0\0 \0H\0E\0A\0D\0\n\0", 14),
       "Error in ReadGED\r\n", "UTF-16 text without a byte-order mark"},
      {"a line of megabytes", std::string(kMore) + "1 NOTE " + std::string(5 << 20, 'x') + "\n",
       "Error in ReadGED\r\n", "line 15 is longer than"},
      {"NUL after some records", std::string(kMore) + std::string(1, '\0'), "Error in ReadGED\r\n",
       "NUL byte"},
      {"individual number beyond 32 bits", std::string(kMore) + "0 @I4294967296@ INDI\n",
       "Error in AddIndi line 15: ", "@I4294967296@ is larger than 2147483647"},
      {"family number beyond 32 bits", std::string(kMore) + "0 @F4294967296@ FAM\n",
       "Error in Process Line\r\nline 15: ", "\r\n0 @F4294967296@ FAM"},
      {"child number beyond 32 bits", std::string(kMore) + "0 @F1@ FAM\n1 CHIL @I99999999999@\n",
       "Error in Add Child\n\rline 16: ", "larger than"},
      {"spouse number beyond 32 bits", std::string(kMore) + "0 @F1@ FAM\n1 WIFE @I99999999999@\n",
       "Error in UpdateWife\r\nline 16: ", "larger than"},
      {"FAMS number beyond 32 bits", std::string(kMore) + "0 @I5@ INDI\n1 FAMS @F99999999999@\n",
       "Error in AddFam \r\nline 16: ", "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = f.dir / "bad.ged";
    test::WriteFile(path, c.bytes);
    std::string message = ImportFailing(path);
    EXPECT_EQ(message.rfind(c.starts, 0), 0u) << message.substr(0, 300);
    EXPECT_NE(message.find(c.says), std::string::npos) << message.substr(0, 300);
    EXPECT_EQ(Rows(), before);
  }
  const test::RecordedMessage& last = f.host.messages.back();
  EXPECT_EQ(last.Buttons(), ui::mb::OKOnly);
  EXPECT_EQ(last.title, "Kinweaver");
  const test::RecordedMessage& readGed = f.host.messages.front();
  EXPECT_EQ(readGed.Icon(), ui::mb::Critical);
  EXPECT_EQ(readGed.title, "Load GEDCOM");
}

TEST_F(ImportWindowTest, FilesThatCannotBeReadAreRefusedAndTheTreeKept) {
  Import(kFamily);
  const TreeRows before = Rows();

  // A folder.
  std::string message = ImportFailing(f.dir.Path());
  EXPECT_NE(message.find("is a folder"), std::string::npos) << message;
  EXPECT_EQ(Rows(), before);

  // A file that vanishes between the dialog and Start.
  auto path = f.dir / "gone.ged";
  test::WriteFile(path, kMore);
  Choose(path);
  f.host.OnModal("ImportStatus", [&](ui::Form& w) {
    std::filesystem::remove(path);
    static_cast<ImportStatus&>(w).OkButton.Press();
  });
  EXPECT_NO_THROW(RunImport());
  EXPECT_TRUE(Window().Failed);
  EXPECT_NE(f.host.messages.back().text.find("does not exist"), std::string::npos);
  EXPECT_EQ(Rows(), before);

  // A file whose reading fails (reading this process's memory from address 0 fails).
  message = ImportFailing("/proc/self/mem");
  EXPECT_NE(message.find("cannot be read: Input/output error"), std::string::npos) << message;
  EXPECT_EQ(Rows(), before);

  // A file without read permission (the superuser reads every file).
  if (::geteuid() == 0)
    GTEST_SKIP() << "running as root: a file without read permission is still readable";
  test::WriteFile(path, kMore);
  std::filesystem::permissions(path, std::filesystem::perms::none);
  message = ImportFailing(path);
  EXPECT_NE(message.find("cannot be opened: Permission denied"), std::string::npos) << message;
  EXPECT_EQ(Rows(), before);
}

TEST_F(ImportWindowTest, AKilledImportLeavesTheTreeAsItWas) {
  Import(kFamily);
  const TreeRows before = Rows();
  auto path = f.dir / "more.ged";
  test::WriteFile(path, kMore);
  f.app.Menu().CloseDb_Click();

  pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {  // opens the tree, imports and is killed before the last line
    f.OpenTree(f.treePath);
    Choose(path);
    f.host.OnModal("ImportStatus", [&](ui::Form& w) {
      f.host.AtDoEvents(14, [] { ::raise(SIGKILL); });
      static_cast<ImportStatus&>(w).OkButton.Press();
    });
    RunImport();
    ::_exit(3);  // not killed
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

  f.OpenTree(f.treePath);
  ASSERT_TRUE(f.app.Tree());
  EXPECT_EQ(Rows(), before);
}

}  // namespace
}  // namespace kw::gedcom
