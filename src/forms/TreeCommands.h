// File > New, Open and Close, and the opening of the tree's record sets.
#pragma once

#include <string>

#include "db/TreeFiles.h"

namespace kw::app {
class App;
}

namespace kw::forms {

// File > New: asks for a file name, builds the tree in the CreateStatus window and opens it.
void CreateDbCommand(app::App& app);
// File > Open: asks for a tree file and opens it.
void OpenDbCommand(app::App& app);
// File > Open of the tree file at `path`, chosen without the dialog.
void OpenDbFile(app::App& app, const std::string& path);
// File > Close.
void CloseDbCommand(app::App& app);
// The extension of tree files.
inline constexpr const char* kTreeExtension = db::kTreeExtension;
// `path` with the tree extension added when its file name has no extension ("royal" becomes
// "royal.kwt"; "royal.kwt" and "royal.old" stay as they are), as the file dialogs of desktop
// programs add the extension of their filter.
std::string WithTreeExtension(const std::string& path);
// Opens the tree at app.DbPath() and its ten record sets. Errors reach the caller.
void OpenTables(app::App& app);

}  // namespace kw::forms
