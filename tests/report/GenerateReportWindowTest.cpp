// The report window over a run, through the test host: the old pages, the report's dispatch,
// the browse question, the browser's start, cancelling and a report that ends early.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "app/App.h"
#include "forms/Browser.h"
#include "forms/GenStatus.h"
#include "forms/Menu.h"
#include "forms/Options.h"
#include "report/TreeBuilder.h"
#include "support/WindowFixture.h"

namespace kw::report {
namespace {

namespace fs = std::filesystem;

constexpr int kDescendancy = 1;
constexpr int kModifiedRegister = 2;
constexpr int kFamilyGroupRecords = 3;
const char* const kBrowserKey = "Kinweaver/Browser/Path";

class GenerateReportTest : public ::testing::Test {
 protected:
  GenerateReportTest() {
    test::AddPerson(
        fx.app.Tables(),
        {.rin = 1, .given = "<script>alert(1)</script>", .surname = "Abel", .sex = "M"});
    test::AddPerson(fx.app.Tables(), {.rin = 2, .given = "Mary", .surname = "Brown", .sex = "F"});
    fs::create_directory(out);
  }

  // Generate HTML: the options dialog is set up for `type` into `dir`, `more` adjusts it, Run;
  // `accepted` runs once the dialog has accepted the options.
  void Run(int type, const fs::path& dir,
           const std::function<void(forms::Options&)>& more = nullptr,
           const std::function<void()>& accepted = nullptr) {
    QueueOptions(type, dir, more, accepted);
    fx.app.Menu().GenHTML.Click();
  }

  // The user's part in the options dialog of the next run (see Run).
  void QueueOptions(int type, const fs::path& dir,
                    std::function<void(forms::Options&)> more = nullptr,
                    std::function<void()> accepted = nullptr) {
    fx.host.OnModal("Options", [this, type, dir, more, accepted](ui::Form& f) {
      auto& o = static_cast<forms::Options&>(f);
      o.RepType.SetListIndex(type);
      o.DirName.SetText(dir.string());
      if (more) more(o);
      o.OkButton.Press();
      ASSERT_FALSE(o.IsVisible()) << "the options were refused: "
                                  << testing::PrintToString(fx.host.MessageTexts());
      if (accepted) accepted();
    });
  }

  std::vector<std::string> Messages() { return fx.host.MessageTexts(); }

  test::WindowFixture fx;
  forms::GenStatus& gs = fx.app.GenStatus();
  fs::path out = fx.dir / "site";
};

TEST_F(GenerateReportTest, OldPagesOfThePrefixGoEverythingElseStays) {
  struct Case {
    int type;
    const char* prefix;
  } cases[] = {{kDescendancy, "DL"}, {kFamilyGroupRecords, "FR"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    fs::remove_all(out);
    fs::create_directories(out / "sub");
    std::string p = c.prefix;
    std::vector<std::string> old = {p + "0002.htm", p + "0123.htm", p + "10000.htm", p + "surn.htm",
                                    p + "indx.htm"};
    std::vector<std::string> kept = {p + "0002.html", p + "0002.htm.bak", p + ".htm",
                                     p + "X0001.htm", "AB0001.htm",       "index.htm",
                                     "gendex.txt",    "photo.jpg"};
    for (const std::string& name : old) test::WriteFile(out / name, "old");
    for (const std::string& name : kept) test::WriteFile(out / name, "keep");
    test::WriteFile(out / "sub" / (p + "0003.htm"), "keep");
    fs::create_directory(out / (p + "0004.htm"));  // a folder, never deleted

    fx.host.AnswerNext(ui::Answer::No);
    Run(c.type, out);

    // Gone, or written anew by this run (the surname list and index of the family records).
    for (const std::string& name : old) {
      EXPECT_TRUE(!fs::exists(out / name) || test::ReadFile(out / name) != "old") << name;
    }
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(out / name)) << name;
    EXPECT_TRUE(fs::exists(out / "sub" / (p + "0003.htm")));
    EXPECT_TRUE(fs::is_directory(out / (p + "0004.htm")));
    EXPECT_TRUE(fs::exists(out / (p + "0001.htm")));  // written by this run
    EXPECT_EQ(Messages(), std::vector<std::string>{"Browse File Now"});
    fx.host.messages.clear();
  }
}

TEST_F(GenerateReportTest, TheBrowserGetsTheFirstPage) {
  struct Case {
    const char* name;
    int type;
    int surnameList;
    const char* firstPage;
  } cases[] = {
      // The family group records come last: after them the start individual must be chosen
      // anew.
      {"descendancy list", kDescendancy, 0, "DL0001.htm"},
      {"modified register", 2, 0, "MR0001.htm"},
      {"ahnentafel list", 4, 0, "AH0001.htm"},
      {"family group records with surname list", kFamilyGroupRecords, 1, "FRsurn.htm"},
      {"family group records without", kFamilyGroupRecords, 0, "FR0001.htm"},
  };
  fx.host.settings[kBrowserKey] = "  /opt/web browser/run  ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fx.host.startedPrograms.clear();
    fx.host.AnswerNext(ui::Answer::Yes);
    Run(c.type, out, [&](forms::Options& o) { o.GenSurnameList.SetValue(c.surnameList); });
    ASSERT_EQ(fx.host.startedPrograms.size(), 1u);
    EXPECT_EQ(fx.host.startedPrograms[0],
              (std::vector<std::string>{"/opt/web browser/run",
                                        fs::absolute(out / c.firstPage).string()}));
    EXPECT_FALSE(fx.app.Options().IsVisible());
  }
  // "No" starts nothing.
  fx.host.startedPrograms.clear();
  fx.host.AnswerNext(ui::Answer::No);
  Run(kFamilyGroupRecords, out);
  EXPECT_TRUE(fx.host.startedPrograms.empty());
}

TEST_F(GenerateReportTest, WithoutABrowserTheDesktopOpensTheFirstPage) {
  // No set-up window comes between: the desktop's handler gets the page.
  fx.host.settings[kBrowserKey] = " ";
  fx.host.AnswerNext(ui::Answer::Yes);
  Run(kDescendancy, out);
  EXPECT_TRUE(fx.host.startedPrograms.empty());
  EXPECT_EQ(fx.host.openedDocuments,
            std::vector<std::string>{fs::absolute(out / "DL0001.htm").string()});
  EXPECT_EQ(Messages(), std::vector<std::string>{"Browse File Now"});

  // A page the desktop cannot open is said to be so, under the run's title.
  fx.host.FailOpenDocument(true);
  fx.host.AnswerNext(ui::Answer::Yes);
  Run(kDescendancy, out);
  ASSERT_EQ(fx.host.messages.size(), 3u);
  EXPECT_NE(fx.host.messages[2].text.find("could not be opened"), std::string::npos);
  EXPECT_EQ(fx.host.messages[2].title, fx.host.messages[1].title);
}

// The options keep their page between showings, but a run is set up from the first page.
TEST_F(GenerateReportTest, GenerateOpensTheOptionsOnTheirFirstPage) {
  fx.host.OnModal("Options", [](ui::Form& f) {
    auto& o = static_cast<forms::Options&>(f);
    o.SSTab1.SetTab(2);
    o.OkButton.Press();  // "Close"
  });
  fx.app.Menu().ReportOptions.Click();
  fx.host.OnModal("Options", [](ui::Form& f) {
    auto& o = static_cast<forms::Options&>(f);
    EXPECT_EQ(o.SSTab1.Tab(), 0);
    o.CancelButton.Press();
  });
  fx.app.Menu().GenHTML.Click();
}

TEST_F(GenerateReportTest, ACancelledRunAsksNothing) {
  // The first point where the run lets events run is the start individual's line.
  Run(kDescendancy, out, nullptr, [&] { fx.host.AtDoEvents(1, [&] { gs.CancelButton.Press(); }); });
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(gs.Flags.Cancel);
  EXPECT_TRUE(fx.host.startedPrograms.empty());
  EXPECT_TRUE(gs.FirstPage().empty());
  EXPECT_FALSE(gs.IsVisible());  // the page was written (cut short), so the window went
}

// A run cancelled before it wrote a page (the Modified Register writes only after its first
// passes) leaves the window up, with nothing asked.
TEST_F(GenerateReportTest, ACancelBeforeAnyPageLeavesTheWindowUp) {
  Run(kModifiedRegister, out, nullptr,
      [&] { fx.host.AtDoEvents(1, [&] { gs.CancelButton.Press(); }); });
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(fs::is_empty(out));
  EXPECT_TRUE(gs.IsVisible());
  EXPECT_TRUE(gs.FirstPage().empty());
}

// The Family Group Records lower "Individuals Per File" to the number of individuals; the
// options dialog shows the number used.
TEST_F(GenerateReportTest, TheDialogShowsTheLoweredIndividualsPerFile) {
  fx.host.AnswerNext(ui::Answer::No);
  Run(kFamilyGroupRecords, out, [](forms::Options& o) { o.FileMax.SetText("10"); });
  EXPECT_EQ(fx.app.Options().FileMax.Text(), "2");
}

TEST_F(GenerateReportTest, APageThatCannotBeWrittenEndsTheReportEarly) {
  struct Case {
    const char* name;
    std::function<fs::path()> prepare;  // returns the folder for the run
    std::function<void()> afterOptions;
  } cases[] = {
      {"folder removed after the options accepted it",
       [&] {
         fs::create_directories(fx.dir / "gone");
         return fx.dir / "gone";
       },
       [&] { fs::remove_all(fx.dir / "gone"); }},
      {"a folder in the page's place",
       [&] {
         fs::create_directories(fx.dir / "taken" / "DL0001.htm");
         return fx.dir / "taken";
       },
       nullptr},
      {"read-only folder",
       [&] {
         fs::create_directories(fx.dir / "locked");
         fs::permissions(fx.dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
         return fx.dir / "locked";
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "read-only folder" && geteuid() == 0) {
      continue;  // the superuser writes into read-only folders
    }
    fx.host.messages.clear();
    fs::path dir = c.prepare();
    Run(kDescendancy, dir, nullptr, c.afterOptions);
    ASSERT_EQ(fx.host.messages.size(), 1u);
    const test::RecordedMessage& m = fx.host.messages[0];
    EXPECT_EQ(m.text.rfind("The report ended early.\r\n", 0), 0u) << m.text;
    EXPECT_NE(m.text.find("DL0001.htm"), std::string::npos) << m.text;
    EXPECT_EQ(m.Icon(), ui::mb::Exclamation);
    EXPECT_EQ(m.title, "Generate HTML");
    EXPECT_EQ(fx.host.pointers.back(), ui::Pointer::Default);
    EXPECT_FALSE(gs.IsVisible());
  }

  // The next run into a writable folder succeeds.
  fx.host.messages.clear();
  fx.host.AnswerNext(ui::Answer::No);
  Run(kDescendancy, out);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Browse File Now"});
  EXPECT_TRUE(test::ReadFile(out / "DL0001.htm").ends_with("</HTML>\r\n"));
}

TEST_F(GenerateReportTest, AnErrorLeavesTheFolderAsItWas) {
  // The year of the omission rule is needed for the first line of the outline, after the head.
  test::AddPerson(fx.app.Tables(),
                  {.rin = 3, .given = "Ann", .surname = "Cole", .sex = "F", .birtDate = "1901"});
  Run(kDescendancy, out, [](forms::Options& o) {
    o.StartName.SetCaption("Ann Cole");
    o.StartNameTag = 3;
    o.OmitDates.SetValue(1);
    o.AftYear.SetText("soon");
  });
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"The report ended early.\r\nThe year of \"Omit Dates if born "
                                     "after\" is not a number: \"soon\""});
  EXPECT_FALSE(fs::exists(out / "DL0001.htm"));
  EXPECT_FALSE(gs.IsVisible());
  EXPECT_TRUE(gs.FirstPage().empty());
}

TEST_F(GenerateReportTest, NamesFromTheTreeAreEscaped) {
  fx.host.AnswerNext(ui::Answer::No);
  // Abel has no dates: only with everybody shown is his name written.
  Run(kDescendancy, out, [](forms::Options& o) { o.HideLiving.SetValue(0); });
  std::string page = test::ReadFile(out / "DL0001.htm");
  EXPECT_NE(page.find(">&lt;script&gt;alert(1)&lt;/script&gt; Abel</FONT>\r\n"), std::string::npos)
      << page;
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find(" <TITLE>Descendancy List</TITLE>\r\n"), std::string::npos);
  EXPECT_TRUE(page.ends_with("</BODY>\r\n</HTML>\r\n"));
}

// The four images chosen in the dialog from a folder of their own, as a user picks them with
// the Choose buttons (the file dialog leaves the current folder there).
void ChooseImages(test::FakeHost& host, forms::Options& o, const fs::path& folder) {
  o.UseBanner.SetValue(1);
  host.ChooseFile((folder / "banner.gif").string());
  o.BannChoose.Press();
  o.UseBkgnd.SetValue(1);
  host.ChooseFile((folder / "back.gif").string());
  o.BkgndChoose.Press();
  o.UseURLOption.SetValue(1);
  o.HomeURL.SetText("http://example.org");
  o.HomeImageSel.SetValue(true);
  host.ChooseFile((folder / "home.gif").string());
  o.HomeImageChoose.Press();
  o.UseEMailOption.SetValue(1);
  o.EMailAddress.SetText("me@example.org");
  o.EMailImageSel.SetValue(true);
  host.ChooseFile((folder / "mail.gif").string());
  o.EMailChoose.Press();
}

TEST_F(GenerateReportTest, ImagesTheOptionsUseAreCopiedIntoTheOutputFolder) {
  const std::vector<std::string> images = {"banner.gif", "back.gif", "home.gif", "mail.gif"};
  fs::path pictures = fx.dir / "pictures";
  fs::create_directory(pictures);
  for (const std::string& name : images) test::WriteFile(pictures / name, "picture " + name);
  test::WriteFile(out / "back.gif", "an older background");
  // A link planted where an image goes is replaced, not written through.
  test::WriteFile(fx.dir / "victim", "not an image");
  fs::create_symlink(fx.dir / "victim", out / "home.gif");

  fx.host.AnswerNext(ui::Answer::No);
  Run(kDescendancy, out, [&](forms::Options& o) { ChooseImages(fx.host, o, pictures); });
  EXPECT_EQ(Messages(), std::vector<std::string>{"Browse File Now"});
  for (const std::string& name : images) {
    EXPECT_EQ(test::ReadFile(out / name), "picture " + name) << name;
    EXPECT_EQ(test::ReadFile(pictures / name), "picture " + name) << name;
  }
  EXPECT_FALSE(fs::is_symlink(out / "home.gif"));
  EXPECT_EQ(test::ReadFile(fx.dir / "victim"), "not an image");
  // The pages name the images as before: by the bare name, now beside them.
  std::string page = test::ReadFile(out / "DL0001.htm");
  EXPECT_NE(page.find("<BODY BACKGROUND='back.gif' "), std::string::npos) << page;
  EXPECT_NE(page.find("<CENTER><IMG SRC='banner.gif'></CENTER>"), std::string::npos) << page;
  EXPECT_NE(page.find("<IMG SRC='home.gif '>"), std::string::npos) << page;
  EXPECT_NE(page.find("<IMG SRC='mail.gif '>"), std::string::npos) << page;
}

TEST_F(GenerateReportTest, ImagesAlreadyInTheOutputFolderOrNotInUseAreLeftAlone) {
  fs::path pictures = fx.dir / "pictures";
  fs::create_directory(pictures);
  for (const char* name : {"banner.gif", "back.gif", "home.gif", "mail.gif"}) {
    test::WriteFile(pictures / name, "picture");
  }
  test::WriteFile(out / "banner.gif", "in place");

  // Chosen from the output folder itself: the very file the pages will show.
  fx.host.AnswerNext(ui::Answer::No);
  Run(kDescendancy, out, [&](forms::Options& o) {
    o.UseBanner.SetValue(1);
    fx.host.ChooseFile((out / "banner.gif").string());
    o.BannChoose.Press();
  });
  EXPECT_EQ(Messages(), std::vector<std::string>{"Browse File Now"});
  EXPECT_EQ(test::ReadFile(out / "banner.gif"), "in place");

  // Chosen, then switched off: the pages show none of them.
  fx.host.messages.clear();
  fx.host.AnswerNext(ui::Answer::No);
  Run(kDescendancy, out, [&](forms::Options& o) {
    ChooseImages(fx.host, o, pictures);
    for (ui::CheckBox* use : {&o.UseBanner, &o.UseBkgnd, &o.UseURLOption, &o.UseEMailOption}) {
      use->SetValue(0);
    }
  });
  EXPECT_EQ(Messages(), std::vector<std::string>{"Browse File Now"});
  EXPECT_EQ(test::ReadFile(out / "banner.gif"), "in place");
  for (const char* name : {"back.gif", "home.gif", "mail.gif"}) {
    EXPECT_FALSE(fs::exists(out / name)) << name;
  }
}

TEST_F(GenerateReportTest, AnImageThatCannotBeCopiedEndsTheReportEarly) {
  fs::path pictures = fx.dir / "pictures";
  fs::create_directory(pictures);
  for (const char* name : {"banner.gif", "back.gif", "home.gif", "mail.gif"}) {
    test::WriteFile(pictures / name, "picture");
  }
  fs::create_directory(out / "home.gif");  // a folder where the copy should go

  Run(kDescendancy, out, [&](forms::Options& o) { ChooseImages(fx.host, o, pictures); });
  std::vector<std::string> shown = Messages();
  ASSERT_EQ(shown.size(), 1U) << testing::PrintToString(shown);
  EXPECT_TRUE(shown[0].starts_with("The report ended early.\r\nCannot copy the image " +
                                   (pictures / "home.gif").string() + " into " + out.string() +
                                   ": "))
      << shown[0];
  EXPECT_EQ(fx.host.messages[0].Icon(), ui::mb::Exclamation);
  EXPECT_FALSE(fs::exists(out / "DL0001.htm"));
  EXPECT_TRUE(gs.FirstPage().empty());
}

}  // namespace
}  // namespace kw::report
