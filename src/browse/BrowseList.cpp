// The BrowseList window.
#include "browse/BrowseList.h"

#include "app/App.h"

namespace kw::browse {

// The window is built with its one Close button; EndDesign is called after the button is
// constructed.
BrowseList::BrowseList(app::App& app) : Form(app.host, "BrowseList", "Browse Database", 9312, 5880, 80),
      OkButton(*this, "OkButton", {0, 0, 1000, 375}, "Close"),
      app_(app) { EndDesign(); }


}  // namespace kw::browse
