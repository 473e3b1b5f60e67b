// The Browser window.
#include "app/Browser.h"

#include "app/App.h"

namespace kw::app {

// The window is built with its one Cancel button; EndDesign is called after the button is
// constructed.
Browser::Browser(app::App& app) : Form(app.host, "Browser", "Browser Selection", 6480, 1716, 30),
      CancelButton(*this, "CancelButton", {0, 0, 1000, 375}, "Cancel"),
      app_(app) { EndDesign(); }

void Browser::ViewHtmlFiles() {}

}  // namespace kw::app
