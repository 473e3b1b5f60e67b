// The ViewNotes window.
#include "browse/ViewNotes.h"

#include "app/App.h"

namespace kw::browse {

ViewNotes::ViewNotes(app::App& app) : Form(app.host, "ViewNotes", "Notes", 6000, 4000, 80), app_(app) { EndDesign(); }

}  // namespace kw::browse
