// The form layer's event rules and life cycle.
#include <gtest/gtest.h>

#include "support/FakeHost.h"
#include "ui/Form.h"

namespace kw::ui {
namespace {

// A small window with one control of each kind that has events.
class Sample : public Form {
 public:
  // The form is 4000 by 3000 with help context 55. Its designed caption is "Sample", which Unload
  // brings back.
  explicit Sample(Host& host)
      : Form(host, "Sample", "Sample", 4000, 3000, 55),
        Check(*this, "Check", {0, 0, 100, 100}, "Check"),
        Frame1(*this, "Frame1", {0, 0, 1000, 1000}, "Group"),
        OptA(*this, "OptA", {0, 0, 100, 100}, "A"),
        OptB(*this, "OptB", {0, 0, 100, 100}, "B"),
        OptOutside(*this, "OptOutside", {0, 0, 100, 100}, "C"),
        Text1(*this, "Text1", {0, 0, 100, 100}, "designed"),
        List1(*this, "List1", {0, 0, 100, 100}),
        Tabs(*this, "Tabs", {0, 0, 100, 100}, {"One", "Two"}),
        Close(*this, "Close", {0, 0, 100, 100}, "Close") {
    // OptA and OptB share Frame1, while OptOutside stays on the form itself, so the options form
    // two exclusive groups.
    OptA.SetContainer(&Frame1);
    OptB.SetContainer(&Frame1);
    // Set before EndDesign, so it is part of the design and survives Unload.
    Check.SetHelpContextID(120);
    Check.Click = [this] { log += "check" + std::to_string(Check.Value()) + ";"; };
    OptA.Click = [this] { log += "A;"; };
    OptB.Click = [this] { log += "B;"; };
    OptOutside.Click = [this] { log += "C;"; };
    Text1.Change = [this] { log += "text:" + Text1.Text() + ";"; };
    List1.Click = [this] { log += "list" + std::to_string(List1.ListIndex()) + ";"; };
    Tabs.Click = [this] { log += "tab" + std::to_string(Tabs.Tab()) + ";"; };
    // Close hides rather than unloads, so the form's values stay after ShowModal returns.
    Close.Click = [this] { Hide(); };
    // The state at this point is what Unload restores.
    EndDesign();
  }

  std::string log;
  int loads = 0;
  int unloads = 0;
  CheckBox Check;
  Frame Frame1;
  OptionButton OptA;
  OptionButton OptB;
  OptionButton OptOutside;
  TextBox Text1;
  ListBox List1;
  TabControl Tabs;
  Button Close;

 protected:
  void Form_Load() override { ++loads; }
  void Form_Unload() override { ++unloads; }
};

// The repeated SetValue(1), SetText("x") and SetListIndex(1) log nothing, and AddItem logs nothing
// either.
TEST(FormTest, SettingValuesFromCodeRunsHandlersOnlyOnChange) {
  test::FakeHost host;
  Sample form(host);
  form.Check.SetValue(1);
  form.Check.SetValue(1);
  form.Check.SetValue(0);
  form.Text1.SetText("x");
  form.Text1.SetText("x");
  form.List1.AddItem("one");
  form.List1.AddItem("two");
  form.List1.SetListIndex(1);
  form.List1.SetListIndex(1);
  form.Tabs.SetTab(1);
  EXPECT_EQ(form.log, "check1;check0;text:x;list1;tab1;");
}

// Setting OptB clears OptA without running A's handler, and OptOutside is untouched because it
// sits in another container.
TEST(FormTest, OptionButtonsAreExclusiveWithinTheirContainer) {
  test::FakeHost host;
  Sample form(host);
  form.OptA.SetValue(true);
  form.OptOutside.SetValue(true);
  form.OptB.SetValue(true);
  EXPECT_FALSE(form.OptA.Value());
  EXPECT_TRUE(form.OptB.Value());
  EXPECT_TRUE(form.OptOutside.Value());  // another container
  form.OptB.SetValue(false);             // clearing runs nothing
  EXPECT_EQ(form.log, "A;C;B;");
}

TEST(FormTest, HideKeepsValuesUnloadRestoresTheDesign) {
  test::FakeHost host;
  Sample form(host);
  // The modal run presses Close, which only hides the form.
  host.OnModal("Sample", [](Form& f) { static_cast<Sample&>(f).Close.Press(); });
  form.Check.SetValue(1);
  form.Text1.SetText("typed");
  form.List1.AddItem("kept");
  form.Check.SetEnabled(false);
  form.SetCaption("Changed");
  form.ShowModal();
  EXPECT_FALSE(form.IsVisible());
  EXPECT_TRUE(form.IsLoaded());
  EXPECT_EQ(form.Check.Value(), 1);
  EXPECT_EQ(form.Text1.Text(), "typed");

  // Unload brings back the value, the enabled state, the text, the empty list and the caption that
  // were set at design time.
  form.Unload();
  EXPECT_EQ(form.unloads, 1);
  EXPECT_EQ(form.Check.Value(), 0);
  EXPECT_TRUE(form.Check.Enabled());
  EXPECT_EQ(form.Text1.Text(), "designed");
  EXPECT_EQ(form.List1.ListCount(), 0);
  EXPECT_EQ(form.Caption(), "Sample");
  EXPECT_EQ(form.Check.HelpContextID(), 120);
  EXPECT_EQ(form.HelpContextID(), 55);
}

// Load runs Form_Load only when the form is not yet loaded, and so does Show. After Unload, the
// next Show loads again.
TEST(FormTest, LoadRunsOnceAndShowLoads) {
  test::FakeHost host;
  Sample form(host);
  form.Load();
  form.Load();
  EXPECT_EQ(form.loads, 1);
  form.Show();
  EXPECT_TRUE(form.IsVisible());
  EXPECT_EQ(form.loads, 1);
  form.Unload();
  form.Show();
  EXPECT_EQ(form.loads, 2);
}

TEST(FormTest, ListsKeepItemDataAndIndex) {
  test::FakeHost host;
  Sample form(host);
  form.List1.AddItem("b");
  // Inserting at index 0 moves "b" to index 1.
  form.List1.AddItem("a", 0);
  form.List1.SetItemData(1, 42);
  EXPECT_EQ(form.List1.List(1), "b");
  EXPECT_EQ(form.List1.ItemData(1), 42);
  form.List1.SetListIndex(1);
  form.List1.Clear();
  // Clear resets the selection to -1. An index past the item count throws.
  EXPECT_EQ(form.List1.ListIndex(), -1);
  EXPECT_THROW(form.List1.SetListIndex(3), std::out_of_range);
}

TEST(FormTest, PlacementUsesTheScreen) {
  test::FakeHost host;
  // Centering places the form at (10000 − 4000) / 2 = 3000 and (8000 − 3000) / 2 = 2500. Right
  // placement then puts it at 10000 − 4000 = 6000 and leaves Top unchanged.
  host.screen = {10000, 8000};
  Sample form(host);
  CenterForm(form);
  EXPECT_EQ(form.Left, 3000);
  EXPECT_EQ(form.Top, 2500);
  PlaceFormRight(form);
  EXPECT_EQ(form.Left, 6000);
  EXPECT_EQ(form.Top, 2500);
}

}  // namespace
}  // namespace kw::ui
