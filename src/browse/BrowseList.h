// The BrowseList window (to be filled in with its controls and handlers).
#pragma once

#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::browse {

class BrowseList : public ui::Form {
 public:
  explicit BrowseList(app::App& app);

  ui::Button OkButton;

 private:
  app::App& app_;
};

}  // namespace kw::browse
