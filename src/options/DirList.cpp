// The DirList window.
#include "options/DirList.h"

#include "app/App.h"

namespace kw::options {

DirList::DirList(app::App& app) : Form(app.host, "DirList", "Choose Directory", 3192, 5028, 70), app_(app) { EndDesign(); }

}  // namespace kw::options
