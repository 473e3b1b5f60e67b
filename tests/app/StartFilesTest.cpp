// The files the desktop program is started with: a tree opened as File > Open opens it, a
// GEDCOM file imported into it as File > Import does.
#include <gtest/gtest.h>

#include "db/Recordset.h"
#include "forms/ImportStatus.h"
#include "forms/Menu.h"
#include "forms/StartFiles.h"
#include "support/WindowFixture.h"

namespace kw::forms {
namespace {

using test::WindowFixture;

TEST(StartFilesTest, SortsTheArguments) {
  struct Case {
    std::vector<std::string> args;
    std::string tree, gedcom, error;
  } cases[] = {
      {{}, "", "", ""},
      {{"family.kwt"}, "family.kwt", "", ""},
      {{"a/family.GED"}, "", "a/family.GED", ""},
      {{"family.ged", "family.kwt"}, "family.kwt", "family.ged", ""},
      {{"family"}, "family", "", ""},  // not a GEDCOM file: File > Open decides
      {{"a.kwt", "b.kwt"}, "a.kwt", "", "give at most one tree file"},
      {{"a.ged", "t.kwt", "b.ged"}, "t.kwt", "a.ged", "give at most one GEDCOM file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    StartFiles files = SortStartFiles(c.args);
    EXPECT_EQ(files.error, c.error);
    if (c.error.empty()) {
      EXPECT_EQ(files.tree, c.tree);
      EXPECT_EQ(files.gedcom, c.gedcom);
    }
  }
}

constexpr const char* kGedcom =
    "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Ashcombe/\n0 @I2@ INDI\n1 NAME Tom /Ashcombe/\n0 TRLR\n";

long Individuals(app::App& app) {
  db::Recordset& stats = *app.Tables().StatsTbl;
  stats.MoveFirst();
  return stats["IndiCnt"].AsLong();
}

TEST(StartFilesTest, OpensTheTreeThenImportsIntoIt) {
  WindowFixture made;  // a tree made by File > New, closed again
  made.app.Menu().CloseDb.Click();
  test::WriteFile(made.dir / "family.ged", kGedcom);

  WindowFixture t(false);
  t.host.OnModal("ImportStatus",
                 [](ui::Form& w) { static_cast<forms::ImportStatus&>(w).OkButton.Press(); });
  t.host.OnModal("DbStats", [](ui::Form& w) { w.Unload(); });
  OpenStartFiles(t.app, {made.treePath.string(), (made.dir / "family.ged").string(), ""});
  ASSERT_TRUE(t.app.Tree());
  EXPECT_EQ(t.app.Menu().StatusBar1.SimpleText(), made.treePath.string());
  EXPECT_EQ(Individuals(t.app), 2);
  EXPECT_TRUE(t.app.Menu().GenHTML.Enabled());
  EXPECT_TRUE(t.host.messages.empty());
  EXPECT_TRUE(t.host.fileRequests.empty());  // no dialog asked for either file
}

TEST(StartFilesTest, RelativePathsAreMadeWhole) {
  WindowFixture made;
  made.app.Menu().CloseDb.Click();
  WindowFixture t(false);
  std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(made.dir.Path());
  OpenStartFiles(t.app, {"tree.kwt", "", ""});
  std::filesystem::current_path(here);
  ASSERT_TRUE(t.app.Tree());
  EXPECT_EQ(t.app.DbPath(), made.treePath.string());
}

TEST(StartFilesTest, NoImportWithoutAnOpenTree) {
  WindowFixture t(false);
  test::WriteFile(t.dir / "family.ged", kGedcom);
  // A GEDCOM file alone: the user is told what to do first.
  OpenStartFiles(t.app, {"", (t.dir / "family.ged").string(), ""});
  EXPECT_FALSE(t.app.Tree());
  ASSERT_EQ(t.host.messages.size(), 1u);
  EXPECT_NE(t.host.messages[0].text.find("first open a tree"), std::string::npos);
  EXPECT_NE(t.host.messages[0].text.find((t.dir / "family.ged").string()), std::string::npos);

  // A tree that is refused: File > Open's message alone, and nothing is imported.
  test::WriteFile(t.dir / "not-a-tree.kwt", "not a tree");
  OpenStartFiles(t.app, {(t.dir / "not-a-tree.kwt").string(), (t.dir / "family.ged").string(), ""});
  EXPECT_FALSE(t.app.Tree());
  ASSERT_EQ(t.host.messages.size(), 2u);
  EXPECT_EQ(t.host.messages[1].title, "Open Database");
  EXPECT_TRUE(t.host.modalShown.empty());
}

}  // namespace
}  // namespace kw::forms
