// The ImportStatus window (to be filled in with its controls and handlers).
#pragma once

#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::gedcom {

class ImportStatus : public ui::Form {
 public:
  explicit ImportStatus(app::App& app);

  // File > Import: chooses a GEDCOM file and runs the import window.
  void ImportCommand();

 private:
  app::App& app_;
};

}  // namespace kw::gedcom
