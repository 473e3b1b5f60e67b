// The output directory chooser through the test host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "forms/DirList.h"
#include "forms/Options.h"
#include "support/WindowFixture.h"

namespace kw::forms {
namespace {

namespace fs = std::filesystem;

// Builds a temporary folder holding "site" and "other", starts the app, and points the options
// dialog's directory box at "site". The member order matters: dir is built first so site and other
// can derive from it, and host is built before app.
struct Chooser {
  test::TempDir dir;
  test::FakeHost host;
  app::App app{host, KW_BINARY_DIR};
  std::string site = (dir / "site").string();
  std::string other = (dir / "other").string();
  Chooser() {
    app::Main(app);
    fs::create_directories(site);
    fs::create_directories(other);
    app.Options().DirName.SetText(site);
  }
  // Shows the chooser as the options dialog's DirBrowse does, with `user` acting in it.
  void Browse(std::function<void(DirList&)> user) {
    // The handler copies `user` into the lambda, so it does not refer to Browse's parameter after
    // Browse returns.
    host.OnModal("DirList", [user](ui::Form& form) { user(static_cast<DirList&>(form)); });
    app.DirList().ShowModal();
  }
};

TEST(DirListTest, OpensOnTheDirectoryBoxAndCancelStillLeavesTheFolderBrowsedTo) {
  Chooser c;
  c.Browse([&](DirList& d) {
    EXPECT_EQ(d.Dir1.Path(), c.site);
    EXPECT_EQ(c.app.Options().DirName.Text(), c.site) << "opening changes nothing";
    d.Dir1.SetPath(c.other);
    EXPECT_EQ(c.app.Options().DirName.Text(), c.other);
    // Cancel restores nothing, because the directory box already followed the list on each path
    // change.
    d.CanButton.Press();
  });
  EXPECT_EQ(c.app.Options().DirName.Text(), c.other);
  // Because the chooser is hidden rather than unloaded, the next Browse still finds Dir1 on the
  // last path.
  EXPECT_TRUE(c.app.DirList().IsLoaded()) << "hidden, not unloaded";
  EXPECT_FALSE(c.app.DirList().IsVisible());
  // The next opening shows the folder last browsed.
  c.Browse([&](DirList& d) {
    EXPECT_EQ(d.Dir1.Path(), c.other);
    d.Dir1.SetListIndex(1);  // a click copies the list's path
    // The typed text does not last: the next list click overwrites the box, which again reads
    // c.other.
    c.app.Options().DirName.SetText("typed");
    d.Dir1.SetListIndex(2);
    EXPECT_EQ(c.app.Options().DirName.Text(), c.other);
    d.OkButton.Press();
  });
}

// Points $HOME at a folder for as long as it lives.
class HomeAt {
 public:
  explicit HomeAt(const std::string& folder) {
    // The previous HOME is saved only if it was set, so the destructor can tell whether to restore
    // it or unset it.
    if (const char* home = std::getenv("HOME")) old_ = home;
    // setenv with overwrite 1 replaces any existing HOME for the rest of the scope.
    setenv("HOME", folder.c_str(), 1);
  }
  ~HomeAt() {
    if (old_) {
      setenv("HOME", old_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }
  HomeAt(const HomeAt&) = delete;
  HomeAt& operator=(const HomeAt&) = delete;

 private:
  std::optional<std::string> old_;
};

TEST(DirListTest, ChoosingARootMovesTheListThere) {
  Chooser c;
  HomeAt home(c.dir.Path().string());
  c.Browse([&](DirList& d) {
    // The roots listed are "/" and then HOME, which here is the temporary folder.
    EXPECT_EQ(d.Drive1.Drives(), (std::vector<std::string>{"/", c.dir.Path().string()}));
    EXPECT_EQ(d.Drive1.Drive(), c.dir.Path().string()) << "the root that holds the folder";
    d.Drive1.SetDrive("/");
    EXPECT_EQ(d.Dir1.Path(), "/");
    EXPECT_EQ(c.app.Options().DirName.Text(), "/");
    d.Drive1.SetDrive(c.dir.Path().string());
    EXPECT_EQ(c.app.Options().DirName.Text(), c.dir.Path().string());
    EXPECT_EQ(d.ActiveControl(), &d.Dir1) << "the keyboard starts in the folder list";
    d.OkButton.Press();
  });
  // The window is centred horizontally: a 1024-wide screen and a 400-wide window give Left = (1024
  // - 400) / 2 = 312.
  EXPECT_EQ(c.app.DirList().Left, (c.host.screen.width - c.app.DirList().Width()) / 2) << "centred";
}

TEST(DirListTest, ANonexistentDirectoryBoxOpensOnTheCurrentFolder) {
  Chooser c;
  c.app.Options().DirName.SetText((c.dir / "missing").string());
  // This changes the process's working directory and does not restore it for the tests that
  // follow.
  fs::current_path(c.other);
  c.Browse([&](DirList& d) {
    EXPECT_EQ(d.Dir1.Path(), c.other);
    d.OkButton.Press();
  });
  // OK with an unmoved list leaves the missing path in the box, even though the list opened
  // elsewhere.
  EXPECT_EQ(c.app.Options().DirName.Text(), (c.dir / "missing").string());
}

}  // namespace
}  // namespace kw::forms
