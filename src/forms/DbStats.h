// The statistics window: the counts the last import recorded in the tree.
#pragma once

#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::forms {

class DbStats : public ui::Form {
 public:
  explicit DbStats(app::App& app);

  ui::Label Label1;
  ui::Label Label2;
  ui::Label Label3;
  ui::TextBox DbName;
  ui::TextBox IndiCnt;
  ui::TextBox FamCnt;
  ui::Button Command1;

 protected:
  void Form_Load() override;

 private:
  app::App& app_;
};

}  // namespace kw::forms
