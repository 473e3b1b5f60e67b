// The ImportStatus window.
#include "gedcom/ImportStatus.h"

#include "app/App.h"

namespace kw::gedcom {

ImportStatus::ImportStatus(app::App& app) : Form(app.host, "ImportStatus", "Import GEDCOM", 7332, 1224, 130), app_(app) { EndDesign(); }

void ImportStatus::ImportCommand() {}

}  // namespace kw::gedcom
