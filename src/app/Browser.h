// The Browser window (to be filled in with its controls and handlers).
#pragma once

#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::app {

class Browser : public ui::Form {
 public:
  explicit Browser(app::App& app);

  // View > HTML Files: opens a chosen page in the web browser.
  void ViewHtmlFiles();

  ui::Button CancelButton;

 private:
  app::App& app_;
};

}  // namespace kw::app
