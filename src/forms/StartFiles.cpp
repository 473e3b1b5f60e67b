// The files the desktop program is started with.
#include "forms/StartFiles.h"

#include <filesystem>

#include "app/App.h"
#include "common/Text.h"
#include "forms/ImportStatus.h"
#include "forms/Menu.h"
#include "forms/TreeCommands.h"

namespace kw::forms {

namespace {

// Only the last extension counts, in any letter case: "Family.GED" is a GEDCOM file, while
// "family.ged.bak" ends in ".bak" and so goes to the tree slot.
bool IsGedcomFile(const std::string& path) {
  return common::EqualsNoCase(std::filesystem::path(path).extension().string(), ".ged");
}

// When the absolute path cannot be formed, the argument is returned unchanged; otherwise
// "./a/../b.kwt" becomes b.kwt in the working folder.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.lexically_normal().string();
}

}  // namespace

StartFiles SortStartFiles(const std::vector<std::string>& args) {
  StartFiles files;
  for (const std::string& arg : args) {
    // A second file of a kind stops the sort. For {"a.kwt", "b.kwt"}, the error is set and tree
    // still holds "a.kwt", so callers must check error first.
    std::string& slot = IsGedcomFile(arg) ? files.gedcom : files.tree;
    if (!slot.empty()) {
      files.error =
          IsGedcomFile(arg) ? "give at most one GEDCOM file" : "give at most one tree file";
      return files;
    }
    slot = arg;
  }
  return files;
}

void OpenStartFiles(app::App& app, const StartFiles& files) {
  // The tree is opened first so that the import below has a tree to go into.
  if (!files.tree.empty()) forms::OpenDbFile(app, Absolute(files.tree));
  if (files.gedcom.empty()) return;
  if (!app.Tree()) {
    // A tree that was given and refused has had its message already.
    if (files.tree.empty()) {
      app.host.MsgBox("To import " + Absolute(files.gedcom) +
                          ", first open a tree (File > Open) "
                          "or create one (File > New), then choose File > Import.",
                      ui::mb::OKOnly | ui::mb::Information, "Import");
    }
    return;
  }
  // When no tree file was given, this imports into whatever tree the app already has open.
  app.ImportStatus().ImportFile(Absolute(files.gedcom));
}

}  // namespace kw::forms
