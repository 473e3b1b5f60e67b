// The File menu's list of the trees opened last.
#include <gtest/gtest.h>

#include <filesystem>

#include "forms/Menu.h"
#include "forms/RecentTrees.h"
#include "support/WindowFixture.h"

namespace kw::forms {
namespace {

using test::WindowFixture;

// What the list's items show, "-" for a hidden one.
std::vector<std::string> Shown(Menu& m) {
  std::vector<std::string> shown;
  for (ui::MenuItem* i :
       {&m.mnuRecent1, &m.mnuRecent2, &m.mnuRecent3, &m.mnuRecent4, &m.mnuRecent5}) {
    shown.push_back(i->Visible() ? i->Caption() : "-");
  }
  return shown;
}

TEST(RecentTreesTest, TheLastFiveNewestFirstEachOpeningWithOneClick) {
  WindowFixture t(false);
  Menu& m = t.app.Menu();
  EXPECT_EQ(Shown(m), (std::vector<std::string>{"-", "-", "-", "-", "-"}));
  EXPECT_FALSE(m.mnuRecentSep.Visible());

  std::vector<std::string> paths;
  for (const char* name : {"a", "b&b", "c", "d", "e", "f"}) {
    paths.push_back((t.dir / (std::string(name) + ".kwt")).string());
    t.NewTree(paths.back());
    t.app.Menu().CloseDb.Click();
  }
  // "&" is doubled so that the menu shows it rather than taking it for the access key.
  const std::string bb = (t.dir / "b&&b.kwt").string();
  EXPECT_EQ(Shown(m), (std::vector<std::string>{"&1 " + paths[5], "&2 " + paths[4],
                                                "&3 " + paths[3], "&4 " + paths[2], "&5 " + bb}));
  EXPECT_TRUE(m.mnuRecentSep.Visible());
  EXPECT_EQ(t.host.settings["Kinweaver/Recent/Tree1"], paths[5]);

  // One click opens the tree, closing the one open, and puts it first.
  t.OpenTree(paths[5]);
  m.mnuRecent5.Click();
  EXPECT_EQ(t.app.DbPath(), paths[1]);
  EXPECT_TRUE(t.app.Tree());
  EXPECT_EQ(m.StatusBar1.SimpleText(), paths[1]);
  EXPECT_EQ(RecentTrees(t.app),
            (std::vector<std::string>{paths[1], paths[5], paths[4], paths[3], paths[2]}));
  EXPECT_TRUE(t.host.messages.empty());

  // A program started later finds the list in the settings.
  app::App again(t.host, KW_BINARY_DIR);
  app::Main(again);
  EXPECT_EQ(Shown(again.Menu()), Shown(m));
  again.CloseTree();
}

TEST(RecentTreesTest, AMissingFileIsTakenOffTheListWithAMessage) {
  WindowFixture t(false);
  const std::string kept = (t.dir / "kept.kwt").string();
  const std::string gone = (t.dir / "gone.kwt").string();
  for (const std::string& p : {kept, gone}) {
    t.NewTree(p);
    t.app.Menu().CloseDb.Click();
  }
  std::filesystem::remove(gone);
  t.app.Menu().mnuRecent1.Click();
  EXPECT_FALSE(t.app.Tree());
  ASSERT_EQ(t.host.messages.size(), 1u);
  EXPECT_EQ(t.host.messages[0].text,
            gone + " no longer exists; it has been taken off the list of recent trees.");
  EXPECT_EQ(t.host.messages[0].style, ui::mb::OKOnly | ui::mb::Exclamation);
  EXPECT_EQ(RecentTrees(t.app), std::vector<std::string>{kept});
  EXPECT_EQ(Shown(t.app.Menu()), (std::vector<std::string>{"&1 " + kept, "-", "-", "-", "-"}));
  EXPECT_EQ(t.host.settings["Kinweaver/Recent/Tree2"], "");
}

}  // namespace
}  // namespace kw::forms
