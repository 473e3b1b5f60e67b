// The two flags a progress window shares with the command that shows it, owned by the window.
#pragma once

namespace kw::forms {

struct JobFlags {
  // Set by the window's Cancel button (for Generate HTML also by the options dialog's Cancel);
  // cleared by the job as it starts; read by its long loops while events run.
  bool Cancel = false;
  // True from the moment the command shows the window until its start button is pressed.
  bool Armed = false;
};

}  // namespace kw::forms
