// The CreateStatus window.
#include "db/CreateStatus.h"

#include "app/App.h"

namespace kw::db {

CreateStatus::CreateStatus(app::App& app) : Form(app.host, "CreateStatus", "Create Database", 7596, 1224, 30), app_(app) { EndDesign(); }

}  // namespace kw::db
