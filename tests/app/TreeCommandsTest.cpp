// File > New, Open and Close through the windows, as a user does them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "common/Text.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "forms/CreateStatus.h"
#include "forms/DbStats.h"
#include "forms/Menu.h"
#include "forms/TreeCommands.h"
#include "support/WindowFixture.h"

namespace kw::forms {
namespace {

using test::ReadFile;
using test::WindowFixture;
using test::WriteFile;

// The enabled state of the items the tree commands change, in one string ("1" on, "0" off):
// CreateDb OpenDb CloseDb ImportGEDCOM GenHTML ViewStatistics ViewDatabase ReportOptions.
std::string States(Menu& m) {
  // The items are read in the fixed order listed above. For example, "00110000" after File > New
  // means only Close and Import are enabled.
  std::string s;
  for (ui::MenuItem* i : {&m.CreateDb, &m.OpenDb, &m.CloseDb, &m.ImportGEDCOM, &m.GenHTML,
                          &m.ViewStatistics, &m.ViewDatabase, &m.ReportOptions}) {
    s += i->Enabled() ? '1' : '0';
  }
  return s;
}

// The default WindowFixture makes its tree by File > New, so exactly one file request exists: the
// Create Database dialog. The new tree's statistics window shows an empty name and zero counts.
TEST(TreeCommandsTest, NewOpensAnEmptyTree) {
  WindowFixture t;
  Menu& m = t.app.Menu();
  EXPECT_EQ(States(m), "00110000");
  EXPECT_EQ(m.StatusBar1.SimpleText(), t.treePath.string());
  t.host.OnModal("DbStats", [](ui::Form& f) {
    auto& s = static_cast<forms::DbStats&>(f);
    EXPECT_EQ(s.DbName.Text(), "");
    EXPECT_EQ(s.IndiCnt.Text(), "0");
    EXPECT_EQ(s.FamCnt.Text(), "0");
    s.Command1.Press();
  });
  t.app.DbStats().ShowModal();
  ASSERT_EQ(t.host.fileRequests.size(), 1u);
  EXPECT_EQ(t.host.fileRequests[0].title, "Create Database");
}

TEST(TreeCommandsTest, CloseThenOpenFollowsTheIndividualCount) {
  WindowFixture t;
  Menu& m = t.app.Menu();
  m.CloseDb.Click();
  EXPECT_FALSE(t.app.Tree());
  EXPECT_EQ(States(m), "11000000");
  EXPECT_EQ(m.StatusBar1.SimpleText(), "");

  // Opening a tree with no individuals enables Report Options (last digit "1"), while after New it
  // stays off (see "00110000" above).
  t.OpenTree(t.treePath);
  EXPECT_EQ(States(m), "00110001");  // no individuals: no statistics, browsing or reports
  EXPECT_EQ(m.StatusBar1.SimpleText(), t.treePath.string());

  // Edit, SetField and Update write IndiCnt = 3 into the stored statistics row. After a close and
  // reopen, the menu reads that count and enables HTML, statistics, browsing and reports:
  // "00111111".
  auto& stats = *t.app.Tables().StatsTbl;
  stats.MoveFirst();
  stats.Edit();
  stats.SetField("IndiCnt", 3);
  stats.Update();
  m.CloseDb.Click();
  t.OpenTree(t.treePath);
  EXPECT_EQ(States(m), "00111111");
}

TEST(TreeCommandsTest, TheTreeExtensionIsAddedToANameWithout) {
  struct Case {
    const char* chosen;
    const char* made;
  } cases[] = {{"/t/royal", "/t/royal.kwt"},
               {"/t/royal.kwt", "/t/royal.kwt"},
               {"/t/royal.old", "/t/royal.old"},
               {"/t.d/royal", "/t.d/royal.kwt"}};
  // The extension is added only when the file name has none. "/t.d/royal" shows that a dot in a
  // folder name does not count, and "/t/royal.old" keeps its own extension.
  for (const Case& c : cases) EXPECT_EQ(forms::WithTreeExtension(c.chosen), c.made) << c.chosen;

  // File > New with the name "royal" makes royal.kwt, Open finds it under either name, and New
  // asks before replacing it.
  WindowFixture t(false);
  // New with a bare name creates only "royal.kwt". Open with the bare name then finds that file,
  // and the status bar shows the full name.
  std::string bare = (t.dir / "royal").string();
  t.NewTree(bare);
  EXPECT_EQ(t.app.DbPath(), bare + ".kwt");
  EXPECT_TRUE(std::filesystem::exists(bare + ".kwt"));
  EXPECT_FALSE(std::filesystem::exists(bare));
  t.app.Menu().CloseDb.Click();
  t.OpenTree(bare);
  EXPECT_TRUE(t.app.Tree());
  EXPECT_EQ(t.app.Menu().StatusBar1.SimpleText(), bare + ".kwt");
  t.app.Menu().CloseDb.Click();

  // New again on the bare name asks before replacing. The message names royal.kwt, and No leaves
  // the tree alone.
  t.host.ChooseFile(bare);
  t.host.AnswerNext(ui::Answer::No);
  t.host.OnModal("CreateStatus",
                 [](ui::Form& f) { static_cast<forms::CreateStatus&>(f).OkButton.Press(); });
  t.app.Menu().CreateDb.Click();
  ASSERT_EQ(t.host.messages.size(), 1u);
  EXPECT_NE(t.host.messages[0].text.find("royal.kwt Already Exists"), std::string::npos);
}

TEST(TreeCommandsTest, NewOverAnExistingTreeAsksWithNoAsTheDefault) {
  // Each answer gets a fresh fixture, so the two passes share no file or queued answer.
  for (bool replace : {true, false}) {
    SCOPED_TRACE(replace ? "Yes" : "No");
    WindowFixture t(false);
    auto path = t.dir / "old.kwt";
    t.NewTree(path);
    t.app.Menu().CloseDb.Click();
    const std::string before = ReadFile(path);
    t.host.messages.clear();
    t.host.ChooseFile(path.string());
    t.host.AnswerNext(replace ? ui::Answer::Yes : ui::Answer::No);
    t.host.OnModal("CreateStatus", [replace](ui::Form& f) {
      auto& w = static_cast<forms::CreateStatus&>(f);
      w.OkButton.Press();
      if (replace) w.OkButton.Press();
    });
    t.app.Menu().CreateDb.Click();
    ASSERT_EQ(t.host.messages.size(), 1u);
    EXPECT_EQ(t.host.messages[0].text,
              common::ShortPath(path.string()) + " Already Exists\r\nOverwrite?");
    EXPECT_EQ(t.host.messages[0].style, ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2);
    EXPECT_EQ(t.host.messages[0].title, "Create Database");
    // Yes builds and opens a new tree. No leaves the file byte for byte as it was, and the menu in
    // its no-tree state, "11000000".
    if (replace) {
      EXPECT_TRUE(t.app.Tree());
    } else {
      EXPECT_FALSE(t.app.Tree());
      EXPECT_EQ(ReadFile(path), before);
      EXPECT_EQ(States(t.app.Menu()), "11000000");
    }
  }
}

// File > New never makes a tree over a file that is not one: a GEDCOM file, say, which the
// tree was to be made from. No question is asked; the file stays as it was.
TEST(TreeCommandsTest, NewOverAFileThatIsNotATreeRefuses) {
  // The file holds GEDCOM text, not a tree. File > New refuses it with one OKOnly message and asks
  // no overwrite question.
  WindowFixture t(false);
  auto path = t.dir / "family.ged";
  WriteFile(path, "0 HEAD\n1 CHAR UTF-8\n0 TRLR\n");
  t.host.ChooseFile(path.string());
  t.host.OnModal("CreateStatus",
                 [](ui::Form& f) { static_cast<forms::CreateStatus&>(f).OkButton.Press(); });
  t.app.Menu().CreateDb.Click();
  ASSERT_EQ(t.host.messages.size(), 1u);
  EXPECT_EQ(t.host.messages[0].text,
            common::ShortPath(path.string()) + " is not a family tree file; choose another name");
  EXPECT_EQ(t.host.messages[0].style, ui::mb::OKOnly | ui::mb::Exclamation);
  EXPECT_FALSE(t.app.Tree());
  EXPECT_EQ(ReadFile(path), "0 HEAD\n1 CHAR UTF-8\n0 TRLR\n");
}

TEST(TreeCommandsTest, NewDoesNotReplaceATreeInUse) {
  // Another program (here another connection) has the tree open: it stays as it is.
  WindowFixture t(false);
  auto path = t.dir / "busy.kwt";
  t.NewTree(path);
  t.app.Menu().CloseDb.Click();
  const std::string before = ReadFile(path);
  // A second connection holds the file open while New tries to replace it after a Yes. The second
  // message reports the tree in use, and the other connection can still see IndiTbl.
  auto other = db::Database::OpenDatabase(path);
  t.host.ChooseFile(path.string());
  t.host.AnswerNext(ui::Answer::Yes);
  t.host.OnModal("CreateStatus",
                 [](ui::Form& f) { static_cast<forms::CreateStatus&>(f).OkButton.Press(); });
  t.app.Menu().CreateDb.Click();
  ASSERT_EQ(t.host.messages.size(), 2u);
  EXPECT_EQ(t.host.messages[1].text,
            "the tree \"" + path.string() + "\" is in use by another program");
  EXPECT_EQ(t.host.messages[1].style, ui::mb::OKOnly | ui::mb::Exclamation);
  EXPECT_FALSE(t.app.Tree());
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_TRUE(other->HasTable("IndiTbl"));

  // Once the other program lets go, the tree is replaced, and nothing is left beside it.
  other.reset();
  t.host.ChooseFile(path.string());
  t.host.AnswerNext(ui::Answer::Yes);
  t.host.OnModal("CreateStatus", [](ui::Form& f) {
    auto& w = static_cast<forms::CreateStatus&>(f);
    w.OkButton.Press();
    w.OkButton.Press();
  });
  t.app.Menu().CreateDb.Click();
  EXPECT_TRUE(t.app.Tree());
  t.app.Menu().CloseDb.Click();
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(t.dir.Path())) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files, std::vector<std::string>{"busy.kwt"});
}

TEST(TreeCommandsTest, CancelDuringTheBuildDeletesTheFile) {
  WindowFixture t(false);
  auto path = t.dir / "cancelled.kwt";
  t.host.ChooseFile(path.string());
  t.host.OnModal("CreateStatus", [&t](ui::Form& f) {
    auto& w = static_cast<forms::CreateStatus&>(f);
    // The user presses Cancel while the third table is being built.
    t.host.AtDoEvents(3, [&w] { w.CancelButton.Press(); });
    w.OkButton.Press();
  });
  t.app.Menu().CreateDb.Click();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(t.app.Tree());
  ASSERT_EQ(t.host.messages.size(), 1u);
  EXPECT_EQ(t.host.messages[0].text, "Database Has been Deleted");
  EXPECT_EQ(t.host.messages[0].style, ui::mb::Critical);
  EXPECT_EQ(t.host.messages[0].title, "Create Database");
}

// Cancel pressed before OK means no build starts: no file and no message. The window's Cancel flag
// is false again afterwards.
TEST(TreeCommandsTest, CancelBeforeStartCreatesNothing) {
  WindowFixture t(false);
  auto path = t.dir / "never.kwt";
  t.host.ChooseFile(path.string());
  t.host.OnModal("CreateStatus",
                 [](ui::Form& f) { static_cast<forms::CreateStatus&>(f).CancelButton.Press(); });
  t.app.Menu().CreateDb.Click();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(t.host.messages.empty());
  EXPECT_FALSE(t.app.CreateStatus().Flags.Cancel);
}

TEST(TreeCommandsTest, OpenRefusesWhatIsNotATree) {
  WindowFixture t(false);
  // A valid SQLite file with an unrelated table must be refused as "not a family tree file", not
  // as damaged.
  auto foreign = t.dir / "foreign.db";
  {
    sqlite3* db = nullptr;
    sqlite3_open(foreign.string().c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  auto dropped = t.dir / "dropped.kwt";
  t.NewTree(dropped);
  t.app.Menu().CloseDb.Click();
  {
    sqlite3* db = nullptr;
    sqlite3_open(dropped.string().c_str(), &db);
    // Removing one of the tree's tables from a real tree file gives the "damaged" case.
    sqlite3_exec(db, "DROP TABLE AhnenTbl;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  WriteFile(t.dir / "empty.kwt", "");
  WriteFile(t.dir / "text.kwt", "0 HEAD\n1 CHAR ANSI\n0 TRLR\n");
  // The first line of the message says why, the second in detail.
  const std::pair<std::string, std::string> cases[] = {
      {"missing.kwt", "Database does not exist\r\n"},
      {"empty.kwt", "empty.kwt is not a family tree file\r\n"},
      {"text.kwt", "text.kwt is not a family tree file\r\n"},
      {"foreign.db", "foreign.db is not a family tree file\r\n"},
      {"dropped.kwt", "The tree is damaged\r\n"},
  };
  // Every case shows exactly one message, whose first line gives the reason. A missing file is not
  // created, and an existing one keeps its bytes. The style equals OKOnly | Exclamation, because
  // OKOnly is 0 and the value is 48 either way.
  for (const auto& [name, first] : cases) {
    SCOPED_TRACE(name);
    auto path = t.dir / name;
    bool existed = std::filesystem::exists(path);
    std::string before = existed ? ReadFile(path) : "";
    t.host.messages.clear();
    t.OpenTree(path);
    EXPECT_FALSE(t.app.Tree());
    ASSERT_EQ(t.host.messages.size(), 1u);
    EXPECT_TRUE(t.host.messages[0].text.starts_with(first)) << t.host.messages[0].text;
    EXPECT_EQ(t.host.messages[0].style, ui::mb::Exclamation);
    EXPECT_EQ(t.host.messages[0].title, "Open Database");
    EXPECT_EQ(std::filesystem::exists(path), existed);
    if (existed) {
      EXPECT_EQ(ReadFile(path), before);
    }
    EXPECT_EQ(States(t.app.Menu()), "11000000");
  }
}

TEST(TreeCommandsTest, CancelledFileDialogsDoNothing) {
  WindowFixture t(false);
  // ChooseFile(nullopt) makes the next file dialog return nothing, as a Cancel does. Neither New
  // nor Open then shows a message or a modal window.
  t.host.ChooseFile(std::nullopt);
  t.app.Menu().CreateDb.Click();
  t.host.ChooseFile(std::nullopt);
  t.app.Menu().OpenDb.Click();
  EXPECT_TRUE(t.host.messages.empty());
  EXPECT_TRUE(t.host.modalShown.empty());
  EXPECT_FALSE(t.app.Tree());
}

}  // namespace
}  // namespace kw::forms
