// The About box.
#pragma once

#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::forms {

class About : public ui::Form {
 public:
  explicit About(app::App& app);

  ui::Label Label1;
  ui::Label Label2;
  ui::Button OkButton;

 protected:
  void Form_Load() override;

 private:
  // A reference to the App the box was built with, so the App has to outlive the form.
  app::App& app_;
};

}  // namespace kw::forms
