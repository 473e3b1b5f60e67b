// The About box.
#pragma once

#include "ui/Form.h"

namespace kw::app {

class App;

class About : public ui::Form {
 public:
  explicit About(App& app);

  // Main gives this label the same caption as the main window, the program name and version.
  ui::Label Label1;
  ui::Label Label2;
  ui::Button OkButton;

 protected:
  void Form_Load() override;

 private:
  // The App this window was made for.
  App& app_;
};

}  // namespace kw::app
