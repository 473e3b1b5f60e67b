// File > New, Open and Close.
#include "db/TreeCommands.h"

#include "app/App.h"

namespace kw::db {

void CreateDbCommand(app::App&) {}
void OpenDbCommand(app::App&) {}
void CloseDbCommand(app::App&) {}
void OpenTables(app::App&) {}

}  // namespace kw::db
