// The browser set-up window and View > HTML Files through the test host.
#include <gtest/gtest.h>

#include "app/App.h"
#include "forms/Browser.h"
#include "forms/Menu.h"
#include "support/FakeHost.h"

namespace kw::forms {
namespace {

// The settings key that holds the browser path; tests seed it in the fake host before opening a
// page.
constexpr const char* kPathKey = "Kinweaver/Browser/Path";

// The host is declared before the app so it is built first; the app is given a reference to it
// while being built.
struct Started {
  test::FakeHost host;
  app::App app{host, KW_BINARY_DIR};
  // app::Main starts the program, so the menus and forms exist before any test clicks them.
  Started() { app::Main(app); }
  void ViewHtmlFiles() { app.Menu().mnuBrowse.Click(); }
};

// With no browser set up, the desktop's handler opens the page: no set-up window is asked for.
// A page it cannot open is said to be so.
TEST(BrowserTest, WithoutABrowserTheDesktopOpensThePage) {
  // One pass has the desktop open the page and one has it fail; a fresh Started each pass keeps
  // the recorded lists of one pass out of the other.
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "fails" : "opens");
    Started s;
    // A path of only spaces counts as no browser set up, because the path is trimmed before use.
    s.host.settings[kPathKey] = "  ";
    s.host.FailOpenDocument(fails);
    s.host.ChooseFile("/tmp/site/my index.htm");
    s.ViewHtmlFiles();
    EXPECT_EQ(s.host.openedDocuments, std::vector<std::string>{"/tmp/site/my index.htm"});
    EXPECT_TRUE(s.host.startedPrograms.empty());
    EXPECT_TRUE(s.host.modalShown.empty());
    // The mouse pointer ends at Default once the page is handed over, whether opening succeeded or
    // not.
    EXPECT_EQ(s.host.pointers.back(), ui::Pointer::Default);
    ASSERT_EQ(s.host.fileRequests.size(), 1u);
    const ui::FileRequest& r = s.host.fileRequests[0];
    EXPECT_EQ(r.title, "Browse Document");
    EXPECT_EQ(r.filterDescription, "Internet Documents");
    EXPECT_EQ(r.pattern, "*.htm;*.html");
    if (fails) {
      ASSERT_EQ(s.host.messages.size(), 1u);
      EXPECT_EQ(s.host.messages[0].text,
                "The page /tmp/site/my index.htm could not be opened: the desktop has no web "
                "browser for it. Choose one with File > Browser Setup.");
      EXPECT_EQ(s.host.messages[0].title, "Browse Document");
    } else {
      EXPECT_TRUE(s.host.messages.empty());
    }
  }
}

// File > Browser Setup chooses a program of one's own; Apply with an empty path goes back to the
// desktop's handler.
TEST(BrowserTest, SetUpChoosesTheBrowserAndEmptyGoesBackToTheDesktop) {
  Started s;
  // The first pass stores a padded program path and the second an empty one. Each pass then opens
  // /tmp/a.html. So the first page goes to the program and the second goes to the desktop, which
  // the two lists below check.
  for (const char* typed : {"  /usr/bin/web browser  ", ""}) {
    s.host.OnModal("Browser", [&](ui::Form& form) {
      auto& b = static_cast<Browser&>(form);
      EXPECT_EQ(b.CancelButton.Caption(), "Close");
      b.BrowserPath.SetText(typed);
      b.ApplyButton.Press();
      // Apply stores the path without closing the window; only CancelButton, captioned "Close",
      // ends the modal.
      EXPECT_TRUE(b.IsVisible()) << "Apply keeps the window open";
      b.CancelButton.Press();
    });
    s.app.Menu().mnuBrowser.Click();
    s.host.ChooseFile("/tmp/a.html");
    s.ViewHtmlFiles();
  }
  EXPECT_EQ(s.host.startedPrograms,
            (std::vector<std::vector<std::string>>{{"/usr/bin/web browser", "/tmp/a.html"}}));
  EXPECT_EQ(s.host.openedDocuments, std::vector<std::string>{"/tmp/a.html"});
  // An applied empty path is stored as an empty string, not removed.
  EXPECT_EQ(s.host.settings[kPathKey], "");
  // The set-up window speaks of the program's path as this system writes it.
  EXPECT_EQ(s.app.Browser().Label2.Caption().find("drive"), std::string::npos);
}

TEST(BrowserTest, TheBrowserGetsExactlyItsPathAndTheDocumentAsOneArgument) {
  Started s;
  // The outer spaces are trimmed and the inner space is kept, so the program is started as
  // "/opt/My Browser/run".
  s.host.settings[kPathKey] = " /opt/My Browser/run ";
  // Spaces, an apostrophe and double quotes stay in one argument element, with no shell quoting
  // added.
  s.host.ChooseFile("/srv/pages/My Pages/it's \"here\".html");
  s.ViewHtmlFiles();
  ASSERT_EQ(s.host.startedPrograms.size(), 1u);
  EXPECT_EQ(
      s.host.startedPrograms[0],
      (std::vector<std::string>{"/opt/My Browser/run", "/srv/pages/My Pages/it's \"here\".html"}));
  EXPECT_TRUE(s.host.modalShown.empty());
  EXPECT_EQ(s.host.pointers.back(), ui::Pointer::Default);
}

TEST(BrowserTest, ACancelledFileDialogDoesNothing) {
  Started s;
  // A nullopt answer is a cancelled file dialog.
  s.host.ChooseFile(std::nullopt);
  s.ViewHtmlFiles();
  EXPECT_TRUE(s.host.modalShown.empty());
  EXPECT_TRUE(s.host.startedPrograms.empty());
  EXPECT_TRUE(s.host.messages.empty());
}

TEST(BrowserTest, AProgramThatDoesNotStartIsReported) {
  Started s;
  s.host.settings[kPathKey] = "/no/such/browser";
  s.host.FailStartProgram(true);
  s.host.ChooseFile("/tmp/a.html");
  s.ViewHtmlFiles();
  EXPECT_EQ(s.host.MessageTexts(),
            (std::vector<std::string>{
                "The browser /no/such/browser could not be started.\r\nCheck its path in File > "
                "Browser Setup, or empty the path there to use the desktop's default browser."}));
}

TEST(BrowserTest, SetUpLoadsTheStoredPathAndBrowsesForAProgram) {
  Started s;
  s.host.settings[kPathKey] = "/usr/bin/old";
  // Two file answers are queued and used in order: the first Browse press gets /usr/bin/new and
  // the second gets a cancel.
  s.host.ChooseFile("/usr/bin/new");
  s.host.ChooseFile(std::nullopt);
  s.host.OnModal("Browser", [&](ui::Form& form) {
    auto& b = static_cast<Browser&>(form);
    EXPECT_EQ(b.CancelButton.Caption(), "Close");
    EXPECT_EQ(b.BrowserPath.Text(), "/usr/bin/old");
    // 12 is the length of "/usr/bin/old", so on loading, the whole stored path is selected.
    EXPECT_EQ(b.BrowserPath.SelLength(), 12);
    // Apply stays disabled until the path box changes.
    EXPECT_FALSE(b.ApplyButton.Enabled());
    b.BrowseButton.Press();
    EXPECT_EQ(b.BrowserPath.Text(), "/usr/bin/new");
    EXPECT_TRUE(b.ApplyButton.Enabled());
    b.BrowseButton.Press();  // cancelled: nothing changes
    EXPECT_EQ(b.BrowserPath.Text(), "/usr/bin/new");
    b.HelpButton.Press();
    b.CancelButton.Press();
  });
  s.app.Menu().mnuBrowser.Click();
  // Closing without Apply leaves the stored setting as it was.
  EXPECT_EQ(s.host.settings[kPathKey], "/usr/bin/old") << "not applied";
  ASSERT_EQ(s.host.fileRequests.size(), 2u);
  EXPECT_EQ(s.host.fileRequests[0].title, "Select Internet Browser");
  EXPECT_EQ(s.host.fileRequests[0].filterDescription, "Program Files");
  EXPECT_EQ(s.host.fileRequests[0].pattern, "*") << "programs carry no extension here";
  ASSERT_FALSE(s.host.helpCalls.empty());
  EXPECT_EQ(s.host.helpCalls.back().data, 30);
  // Close unloads this window, whereas the directory chooser is only hidden.
  EXPECT_FALSE(s.app.Browser().IsLoaded());
}

}  // namespace
}  // namespace kw::forms
