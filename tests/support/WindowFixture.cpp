// A started program with a fresh tree.
#include "support/WindowFixture.h"

#include <gtest/gtest.h>

#include "forms/CreateStatus.h"
#include "forms/Menu.h"

namespace kw::test {

WindowFixture::WindowFixture(bool withTree) : app(host, KW_BINARY_DIR) {
  // The program is started before NewTree uses its menu.
  app::Main(app);
  if (withTree) NewTree(dir / "tree.kwt");
}

void WindowFixture::NewTree(const std::filesystem::path& path) {
  treePath = path;
  host.ChooseFile(path.string());
  // Registered before the click, since the dialog is modal. The first press builds the tree and
  // the second closes the dialog.
  host.OnModal("CreateStatus", [](ui::Form& f) {
    auto& w = static_cast<forms::CreateStatus&>(f);
    w.OkButton.Press();  // builds
    w.OkButton.Press();  // "Close"
  });
  app.Menu().CreateDb.Click();
  // The assertion returns only from NewTree on failure.
  ASSERT_TRUE(app.Tree() != nullptr) << "the new tree did not open";
}

void WindowFixture::OpenTree(const std::filesystem::path& path) {
  treePath = path;
  host.ChooseFile(path.string());
  app.Menu().OpenDb.Click();
}

}  // namespace kw::test
