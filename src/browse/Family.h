// The Family window (to be filled in with its controls and handlers).
#pragma once

#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::browse {

class Family : public ui::Form {
 public:
  explicit Family(app::App& app);

 private:
  app::App& app_;
};

}  // namespace kw::browse
