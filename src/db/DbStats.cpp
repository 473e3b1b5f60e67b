// The DbStats window.
#include "db/DbStats.h"

#include "app/App.h"

namespace kw::db {

DbStats::DbStats(app::App& app) : Form(app.host, "DbStats", "Database Statistics", 6696, 2280, 40), app_(app) { EndDesign(); }

}  // namespace kw::db
