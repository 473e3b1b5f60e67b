// What the tests of the Family Group Records share: a started program with a fresh tree and
// a run of the report through the options dialog as a user starts it, into a folder of its
// own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "app/App.h"
#include "forms/GenStatus.h"
#include "forms/Menu.h"
#include "forms/Options.h"
#include "report/PageText.h"
#include "support/TreeFixture.h"

namespace kw::report {

class FamReportTest : public ::testing::Test {
 protected:
  static constexpr int kFamilyGroupRecords = 3;

  FamReportTest() { std::filesystem::create_directory(out); }

  // Generate HTML for the Family Group Records into `out` with prefix "fam"; `more` adjusts
  // the dialog after the report type has set its defaults. The browse question is answered No
  // unless the run is cancelled.
  void Run(const std::function<void(forms::Options&)>& more, bool cancelled = false) {
    fx.host.OnModal("Options", [&](ui::Form& f) {
      auto& o = static_cast<forms::Options&>(f);
      o.RepType.SetListIndex(kFamilyGroupRecords);
      o.DirName.SetText(out.string());
      o.FilePrefix.SetText("fam");
      if (more) more(o);
      o.OkButton.Press();
      ASSERT_FALSE(o.IsVisible()) << "the options were refused";
    });
    if (!cancelled) fx.host.AnswerNext(ui::Answer::No);
    fx.app.Menu().GenHTML.Click();
  }

  // The names of the files in `out`.
  std::set<std::string> Written() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  std::string Page(const std::string& name) const { return PageText(out / name); }

  test::TreeFixture fx;
  forms::GenStatus& gs = fx.app.GenStatus();
  std::filesystem::path out = fx.dir / "site";
};

}  // namespace kw::report
