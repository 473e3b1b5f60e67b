// The shared file dialog through which every file choice of the program goes.
#pragma once

#include <optional>
#include <string>

#include "ui/Host.h"

namespace kw::app {
class App;
}

namespace kw::forms {

// Shows the Open-file dialog with one filter and the file name preset to the pattern. Returns
// the chosen file's full path, or nothing when the user cancels.
std::optional<std::string> ShowFileDialog(app::App& app, const ui::FileRequest& request);

// The bare file name (name and extension) of a path.
std::string BareFileName(const std::string& path);

}  // namespace kw::forms
