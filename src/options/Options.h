// The HTML output options dialog (to be filled in with its tabs, controls and checks).
#pragma once

#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::options {

class Options : public ui::Form {
 public:
  explicit Options(app::App& app);

  ui::Button OkButton;
  ui::Button CancelButton;

 private:
  app::App& app_;
};

}  // namespace kw::options
