// The shared file dialog.
#include "forms/SelectDb.h"

#include <filesystem>

#include "app/App.h"

namespace kw::forms {

std::optional<std::string> ShowFileDialog(app::App& app, const ui::FileRequest& request) {
  ui::FileRequest r = request;
  // A copy of the request is changed, so the caller's request stays as given. An empty preset name
  // becomes the filter pattern.
  if (r.presetName.empty()) r.presetName = r.pattern;
  return app.host.ShowOpen(r);
}

std::string BareFileName(const std::string& path) {
  // filename() keeps the extension: "/trees/smith.kwt" gives "smith.kwt".
  return std::filesystem::path(path).filename().string();
}

}  // namespace kw::forms
