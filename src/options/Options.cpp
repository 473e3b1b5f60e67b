// The HTML output options dialog.
#include "options/Options.h"

#include "app/App.h"

namespace kw::options {

// Builds the HTML output options dialog with two buttons: Close only hides it, while Cancel first
// sets the app's Cancel flag and then hides it; EndDesign runs once both handlers are set.
Options::Options(app::App& app)
    : Form(app.host, "Options", "HTML Output Options", 7572, 5052, 90),
      OkButton(*this, "OkButton", {0, 0, 1000, 375}, "Close"),
      CancelButton(*this, "CancelButton", {0, 0, 1000, 375}, "Cancel"),
      app_(app) {
  OkButton.Click = [this] { Hide(); };
  CancelButton.Click = [this] {
    app_.Cancel = true;
    Hide();
  };
  EndDesign();
}

}  // namespace kw::options
