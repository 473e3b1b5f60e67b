// The browser set-up window and View > HTML Files through the test host.
#include <gtest/gtest.h>

#include "app/App.h"
#include "forms/Browser.h"
#include "forms/Menu.h"
#include "support/FakeHost.h"

namespace kw::forms {
namespace {

constexpr const char* kPathKey = "Kinweaver/Browser/Path";

struct Started {
  test::FakeHost host;
  app::App app{host, KW_BINARY_DIR};
  Started() { app::Main(app); }
  void ViewHtmlFiles() { app.Menu().mnuBrowse.Click(); }
};

TEST(BrowserTest, WithoutABrowserTheDocumentComesFirstAndApplyThenCancelOpensNothing) {
  Started s;
  s.host.ChooseFile("/tmp/site/index.htm");
  s.host.OnModal("Browser", [&](ui::Form& form) {
    auto& b = static_cast<Browser&>(form);
    EXPECT_EQ(s.host.fileRequests.size(), 1u) << "the document is chosen first";
    EXPECT_EQ(b.CancelButton.Caption(), "Cancel");
    EXPECT_FALSE(b.ApplyButton.Enabled());
    b.BrowserPath.SetText("  /usr/bin/web browser  ");
    EXPECT_TRUE(b.ApplyButton.Enabled());
    b.ApplyButton.Press();
    EXPECT_TRUE(b.IsVisible()) << "Apply keeps the window open";
    b.CancelButton.Press();
  });
  s.ViewHtmlFiles();
  EXPECT_EQ(s.host.settings[kPathKey], "/usr/bin/web browser") << "stored trimmed";
  EXPECT_TRUE(s.host.startedPrograms.empty());
  EXPECT_TRUE(s.app.Browser().Cancelled);
  ASSERT_EQ(s.host.fileRequests.size(), 1u);
  const ui::FileRequest& r = s.host.fileRequests[0];
  EXPECT_EQ(r.title, "Browse Document");
  EXPECT_EQ(r.filterDescription, "Internet Documents");
  EXPECT_EQ(r.pattern, "*.htm;*.html");
}

TEST(BrowserTest, TheBrowserGetsExactlyItsPathAndTheDocumentAsOneArgument) {
  Started s;
  s.host.settings[kPathKey] = " /opt/My Browser/run ";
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
  s.host.ChooseFile(std::nullopt);
  s.ViewHtmlFiles();
  EXPECT_TRUE(s.host.modalShown.empty());
  EXPECT_TRUE(s.host.startedPrograms.empty());
  EXPECT_TRUE(s.host.messages.empty());
}

TEST(BrowserTest, ClosingTheSetUpWithoutCancelAsksAgainUntilABrowserIsSet) {
  Started s;
  s.host.ChooseFile("/tmp/a.html");
  s.host.OnModal("Browser", [](ui::Form& form) { form.CloseBox(); });
  s.host.OnModal("Browser", [](ui::Form& form) {
    auto& b = static_cast<Browser&>(form);
    b.BrowserPath.SetText("/usr/bin/viewer");
    b.ApplyButton.Press();
    form.CloseBox();
  });
  s.ViewHtmlFiles();
  EXPECT_EQ(s.host.startedPrograms,
            (std::vector<std::vector<std::string>>{{"/usr/bin/viewer", "/tmp/a.html"}}));
}

TEST(BrowserTest, AProgramThatDoesNotStartIsReported) {
  Started s;
  s.host.settings[kPathKey] = "/no/such/browser";
  s.host.FailStartProgram(true);
  s.host.ChooseFile("/tmp/a.html");
  s.ViewHtmlFiles();
  EXPECT_EQ(s.host.MessageTexts(),
            (std::vector<std::string>{"The browser /no/such/browser could not be started."}));
}

TEST(BrowserTest, SetUpLoadsTheStoredPathAndBrowsesForAProgram) {
  Started s;
  s.host.settings[kPathKey] = "/usr/bin/old";
  s.host.ChooseFile("/usr/bin/new");
  s.host.ChooseFile(std::nullopt);
  s.host.OnModal("Browser", [&](ui::Form& form) {
    auto& b = static_cast<Browser&>(form);
    EXPECT_EQ(b.CancelButton.Caption(), "Close");
    EXPECT_EQ(b.BrowserPath.Text(), "/usr/bin/old");
    EXPECT_EQ(b.BrowserPath.SelLength(), 12);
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
  EXPECT_EQ(s.host.settings[kPathKey], "/usr/bin/old") << "not applied";
  ASSERT_EQ(s.host.fileRequests.size(), 2u);
  EXPECT_EQ(s.host.fileRequests[0].title, "Select Internet Browser");
  EXPECT_EQ(s.host.fileRequests[0].filterDescription, "Program Files");
  EXPECT_EQ(s.host.fileRequests[0].pattern, "*") << "programs carry no extension here";
  ASSERT_FALSE(s.host.helpCalls.empty());
  EXPECT_EQ(s.host.helpCalls.back().data, 30);
  EXPECT_FALSE(s.app.Browser().IsLoaded());
}

}  // namespace
}  // namespace kw::forms
