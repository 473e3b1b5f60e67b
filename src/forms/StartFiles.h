// The files the desktop program is started with, as a file manager passes them: a tree file is
// opened as File > Open opens it, and a GEDCOM file given with it is then imported as
// File > Import imports it (`kinweaver family.kwt`, `kinweaver family.kwt family.ged`).
#pragma once

#include <string>
#include <vector>

namespace kw::app {
class App;
}

namespace kw::forms {

struct StartFiles {
  std::string tree;    // the tree file to open; empty for none
  std::string gedcom;  // the GEDCOM file to import into it; empty for none
  std::string error;   // why the arguments cannot be used; empty when they can
};

// Sorts the file arguments: one ending in ".ged" (in any letter case) is the GEDCOM file, any
// other the tree. More than one of a kind is an error.
StartFiles SortStartFiles(const std::vector<std::string>& args);

// Opens the tree (a file that is not one is refused with File > Open's message), then imports
// the GEDCOM file into the open tree. A GEDCOM file with no tree open is not imported: the user
// is told to open or create a tree first.
void OpenStartFiles(app::App& app, const StartFiles& files);

}  // namespace kw::forms
