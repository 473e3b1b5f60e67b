// The About box: the program's name and version.
#include "forms/About.h"

#include "app/App.h"
#include "common/Text.h"

namespace kw::forms {

About::About(app::App& app)
    : Form(app.host, "About", "About Kinweaver", 5400, 2160, 10),
      Label1(*this, "Label1", {240, 240, 4920, 372}, "Kinweaver"),
      Label2(*this, "Label2", {240, 720, 4920, 612}, "Turns a family tree into a small web site."),
      OkButton(*this, "OkButton", {2160, 1560, 1080, 372}, "Ok"),
      app_(app) {
  Label1.SetFontBold(true);
  Label1.SetFontSize(12);
  // The one button is both the default and the cancel button of the box.
  OkButton.SetDefault(true);
  OkButton.SetCancel(true);
  // Closing the box is the button's only action.
  OkButton.Click = [this] { Unload(); };
  EndDesign();
}

void About::Form_Load() {
  CenterForm(*this);
  // At load the caption set in the constructor is replaced by the name together with
  // common::kVersion.
  Label1.SetCaption("Kinweaver Version " + std::string(common::kVersion));
}

}  // namespace kw::forms
