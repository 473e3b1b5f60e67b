// The main window's view of the open tree: what a person's record says, the history, the start
// individual, finding people and the layout kept in the settings.
#include <gtest/gtest.h>

#include "common/Progress.h"
#include "db/PersonRecord.h"
#include "db/Recordset.h"
#include "forms/Menu.h"
#include "forms/Options.h"
#include "forms/PersonView.h"
#include "forms/RecordText.h"
#include "gedcom/ImportFile.h"
#include "support/WindowFixture.h"

namespace kw::test {
namespace {

constexpr const char* kFamily = R"(0 HEAD
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Albert Augustus Charles //
1 TITL Prince
1 SEX M
1 BIRT
2 DATE ABT 1819
2 PLAC Rosenau
2 SOUR @S1@
3 PAGE p. 12
1 DEAT
2 DATE BET 1861 AND 1862
1 NOTE @N1@
1 FAMS @F1@
0 @I2@ INDI
1 NAME Victoria /Hanover/
1 SEX F
1 BIRT
2 DATE 24 MAY 1819
1 FAMS @F1@
0 @I3@ INDI
1 NAME Victoria Adelaide /Saxe/
1 SEX F
1 FAMC @F1@
2 PEDI adopted
0 @I4@ INDI
1 NAME Edward /Saxe/
1 SEX M
1 FAMC @F1@
1 OBJE @M1@
1 ASSO @I2@
2 RELA Godmother
0 @F1@ FAM
1 HUSB @I1@
1 WIFE @I2@
1 CHIL @I3@
1 CHIL @I4@
1 MARR
2 DATE 10 FEB 1840
0 @N1@ NOTE He liked music.
1 CONT And gardens.
0 @S1@ SOUR
1 TITL Court Circular
0 @M1@ OBJE
1 FILE portrait.jpg
2 FORM jpg
2 TITL A portrait
0 TRLR
)";

struct PersonViewTest : ::testing::Test, WindowFixture {
  PersonViewTest() {
    WriteFile(dir / "family.ged", kFamily);
    common::NoProgress progress;
    gedcom::ImportFile(app.Tables(), dir / "family.ged", progress);
    view().Open();
  }
  forms::PersonView& view() { return app.Menu().View; }
  std::int64_t listRin() { return (*view().Data1)["RIN"].AsLong(); }
  std::string html() { return view().Record.Html(); }
};

TEST_F(PersonViewTest, OpensOnTheFirstPersonInNameOrderWithTheListBesideThem) {
  EXPECT_TRUE(view().Split.Visible());
  EXPECT_TRUE(view().GoMenu.Enabled());
  // Albert has no surname: he sorts first, and his name prints without a stray comma.
  EXPECT_EQ(view().Current(), 1);
  EXPECT_EQ(listRin(), 1);
  EXPECT_NE(html().find("<h2>Albert Augustus Charles, Prince</h2>"), std::string::npos) << html();
  ASSERT_NE(view().People.Source(), nullptr);
  EXPECT_EQ(view().People.Source()->RowCount(), 4);
  // Surname, given names, years, birth place.
  EXPECT_EQ(view().People.Source()->RowAt(0),
            (std::vector<std::string>{"", "Albert Augustus Charles", "1819\u20131861", "Rosenau"}));
  EXPECT_EQ(view().People.Source()->RowAt(3)[0], "SAXE");
}

TEST_F(PersonViewTest, TheRecordSaysWhatTheFileSays) {
  const std::string text = html();
  for (const char* expected : {
           "<b>Birth</b></td><td>about 1819, in Rosenau",  // a readable date
           "<b>Death</b></td><td>between 1861 and 1862",
           "He liked music.<br>And gardens.",  // the note record's text, not its pointer
           "<i>Court Circular</i>; p. 12",     // the source cited and its page
           "<sup>[1]</sup>",
           "<a href=\"person:2\">Victoria HANOVER</a> <span style=\"color:#666\">1819\u2013",
           "<b>Marriage</b></td><td>10 February 1840",
           "<a href=\"person:3\">Victoria Adelaide SAXE</a>",
           "<a href=\"person:4\">Edward SAXE</a>",
           "<a href=\"start:1\">",
       }) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  EXPECT_EQ(text.find("@N1@"), std::string::npos);

  // A child: parents, a sibling and media.
  ASSERT_TRUE(view().GoTo(4));
  const std::string child = html();
  for (const char* expected : {"<h3>Parents</h3>", "<a href=\"person:1\">", "<a href=\"person:2\">",
                               "<h3>Siblings</h3><ul><li><a href=\"person:3\">",
                               "A portrait &mdash; portrait.jpg <i>(jpg)</i>",
                               "<h3>Associations</h3><ul><li>Godmother: <a href=\"person:2\">"}) {
    EXPECT_NE(child.find(expected), std::string::npos) << expected << "\n" << child;
  }
  EXPECT_EQ(child.find("person:4\""), std::string::npos) << "nobody is their own sibling";
  EXPECT_EQ(child.find("(adopted)"), std::string::npos);
  // Her sister was adopted by them.
  ASSERT_TRUE(view().GoTo(3));
  EXPECT_NE(html().find("<a href=\"person:1\">Albert Augustus Charles, Prince</a> <span "
                        "style=\"color:#666\">1819\u20131861</span> <i>(adopted)</i>"),
            std::string::npos)
      << html();
}

TEST_F(PersonViewTest, RelativesAreAClickAwayAndTheHistoryWalksBackAndForward) {
  EXPECT_FALSE(view().GoBack.Enabled());
  view().Record.ClickLink("person:2");  // his wife
  view().Record.ClickLink("person:4");  // their son
  EXPECT_EQ(view().Current(), 4);
  EXPECT_EQ(listRin(), 4) << "the list follows";
  EXPECT_TRUE(view().GoBack.Enabled());
  EXPECT_FALSE(view().GoForward.Enabled());

  view().GoBack.Click();
  EXPECT_EQ(view().Current(), 2);
  EXPECT_EQ(listRin(), 2);
  view().GoBack.Click();
  EXPECT_EQ(view().Current(), 1);
  EXPECT_FALSE(view().GoBack.Enabled());
  view().GoBack.Click();  // nothing further back
  EXPECT_EQ(view().Current(), 1);
  view().GoForward.Click();
  EXPECT_EQ(view().Current(), 2);
  EXPECT_TRUE(view().GoForward.Enabled());

  // Going somewhere new from the middle of the history drops what lay ahead.
  view().Record.ClickLink("person:3");
  EXPECT_FALSE(view().GoForward.Enabled());
  view().GoBack.Click();
  EXPECT_EQ(view().Current(), 2);

  // A row chosen in the list is a step of the history too.
  view().Data1->Index("Name");
  view().Data1->MoveLast();  // Victoria Adelaide
  view().People.RowColChange();
  EXPECT_EQ(view().Current(), 3);
  view().GoBack.Click();
  EXPECT_EQ(view().Current(), 2);

  // A link to nobody changes nothing.
  view().Record.ClickLink("person:99");
  view().Record.ClickLink("person:x");
  EXPECT_EQ(view().Current(), 2);
}

TEST_F(PersonViewTest, ThePersonShownBecomesTheStartIndividualOfAReport) {
  view().GoTo(2);
  view().Record.ClickLink("start:2");
  forms::Options& options = app.Options();
  EXPECT_EQ(options.StartNameTag, 2);
  EXPECT_EQ(options.StartName.Caption(), "Victoria HANOVER");
  EXPECT_NE(html().find("Start individual of the next report"), std::string::npos);
  // From the Go menu as well.
  view().GoTo(4);
  view().GoStart.Click();
  EXPECT_EQ(options.StartNameTag, 4);
  EXPECT_EQ(options.StartName.Caption(), "Edward SAXE");
}

TEST_F(PersonViewTest, FindsAPersonByAnyPartOfTheNameAndTypingJumpsBySurname) {
  view().Find.SetText("sax");  // a surname's beginning: Edward comes first
  EXPECT_EQ(view().Current(), 4);
  view().Find.SetText("augustus");  // given names, inside
  EXPECT_EQ(view().Current(), 1);
  view().Find.SetText("adelaide sax");  // across given names and surname
  EXPECT_EQ(view().Current(), 3);
  view().Find.SetText("nobody at all");
  EXPECT_EQ(view().Current(), 3);

  view().People.KeySearch("HAN");
  EXPECT_EQ(view().Current(), 2);
  EXPECT_EQ(listRin(), 2);
  view().People.KeySearch("ZZ");  // no surname begins so: nothing moves
  EXPECT_EQ(view().Current(), 2);
  EXPECT_EQ(listRin(), 2);
}

TEST_F(PersonViewTest, KeepsTheWindowSizeAndSplitterInTheSettings) {
  forms::Menu& menu = app.Menu();
  EXPECT_EQ(menu.ShownWidth(), 19200) << "a tree opens the window at 1280 x 800 pixels";
  menu.UserResized(15000, 9000);
  view().Split.UserMoved({5000, 10000});
  EXPECT_EQ(host.settings["Kinweaver/MainWindow/Width"], "15000");
  EXPECT_EQ(host.settings["Kinweaver/MainWindow/Height"], "9000");
  EXPECT_EQ(host.settings["Kinweaver/MainWindow/Split"], "5000,10000");

  // Closed, the window goes back to its designed size; opened again, it takes the kept ones.
  menu.CloseDb.Click();
  EXPECT_FALSE(view().Split.Visible());
  EXPECT_FALSE(view().GoMenu.Enabled());
  EXPECT_EQ(menu.ShownWidth(), menu.ClientWidth());
  view().Split.SetSizes({1, 1});
  OpenTree(treePath);
  EXPECT_TRUE(view().Split.Visible());
  EXPECT_EQ(menu.ShownWidth(), 15000);
  EXPECT_EQ(menu.ShownHeight(), 9000);
  EXPECT_EQ(view().Split.Sizes(), (std::vector<int>{5000, 10000}));
}

TEST(PersonNameTest, LeavesOutTheEmptyParts) {
  struct Case {
    const char* given;
    const char* surname;
    const char* title;
    const char* name;
  } cases[] = {
      {"Albert Augustus Charles", "", "Prince", "Albert Augustus Charles, Prince"},
      {"", "SMITH", "", "SMITH"},
      {" John ", " Smith ", "", "John Smith"},
      {"", "", "Sir", "Sir"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(forms::PersonName(c.given, c.surname, c.title), c.name);
  EXPECT_EQ(forms::LifeYears("ABT 1850", ""), "1850\u2013");
  EXPECT_EQ(forms::LifeYears("", "BEF 1900"), "\u20131900");
  EXPECT_EQ(forms::LifeYears("(unknown)", "nonsense"), "");
}

}  // namespace
}  // namespace kw::test
