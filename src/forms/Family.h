// The Family window: one couple of the browse window and their children. Filled and shown by
// the browse window's "View Family"; a double-click on a child makes that child the browse
// window's current individual and closes this window.
#pragma once

#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::forms {

class Family : public ui::Form {
 public:
  explicit Family(app::App& app);

  ui::TextBox Father;
  ui::TextBox Mother;
  ui::Label ChildLabel;   // "Children"
  ui::ListBox ChildList;  // item data: the child's RIN
  ui::Button CloseButton;

  void ChildList_DblClick();
  void CloseButton_Click();

 protected:
  void Form_Load() override;

 private:
  app::App& app_;
};

}  // namespace kw::forms
