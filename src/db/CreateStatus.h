// The CreateStatus window (to be filled in with its controls and handlers).
#pragma once

#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::db {

class CreateStatus : public ui::Form {
 public:
  explicit CreateStatus(app::App& app);

 private:
  app::App& app_;
};

}  // namespace kw::db
