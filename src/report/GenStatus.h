// The report window and the report run (to be filled in).
#pragma once

#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::report {

class GenStatus : public ui::Form {
 public:
  explicit GenStatus(app::App& app);

  // Runs the report chosen in the options dialog.
  void GenerateReport();

 private:
  app::App& app_;
};

}  // namespace kw::report
