// File > Export GEDCOM: the open tree's kept records written as a GEDCOM file (or a GEDZIP
// archive, .gdz) through gedcom::ExportFile, as `kinweaver-cli export` writes them.
#pragma once

#include <filesystem>

namespace kw::app {
class App;
}

namespace kw::forms {

// Asks for the file (the Save-file dialog, which asks itself before a file that exists is
// chosen), refuses the open tree's own file, asks before replacing a file that is no GEDCOM
// file, asks for the version (5.5.1 the default, or 7.0) and writes the file with the pointer
// as an hourglass; then says what was written, or why nothing was.
void ExportGedcomCommand(app::App& app);

// True when the file begins as a GEDCOM file does ("0 HEAD", after a byte-order mark) or, for a
// .gdz name, as a ZIP archive does.
bool LooksLikeGedcom(const std::filesystem::path& path);

}  // namespace kw::forms
