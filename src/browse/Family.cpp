// The Family window.
#include "browse/Family.h"

#include "app/App.h"

namespace kw::browse {

Family::Family(app::App& app) : Form(app.host, "Family", "Family", 6000, 4000, 80), app_(app) { EndDesign(); }

}  // namespace kw::browse
