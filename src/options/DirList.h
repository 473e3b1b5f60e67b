// The DirList window (to be filled in with its controls and handlers).
#pragma once

#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::options {

class DirList : public ui::Form {
 public:
  explicit DirList(app::App& app);

 private:
  app::App& app_;
};

}  // namespace kw::options
