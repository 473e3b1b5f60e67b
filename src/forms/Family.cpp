// The Family window.
#include "forms/Family.h"

#include "app/App.h"
#include "forms/BrowseList.h"

namespace kw::forms {

Family::Family(app::App& app)
    : Form(app.host, "Family", "Family", 4800, 4260, 80),
      Father(*this, "Father", {120, 120, 4560, 315}),
      Mother(*this, "Mother", {120, 540, 4560, 315}),
      ChildLabel(*this, "ChildLabel", {120, 1020, 1200, 255}, "Children"),
      ChildList(*this, "ChildList", {120, 1320, 4560, 2280}),
      CloseButton(*this, "CloseButton", {1852, 3750, 1095, 375}, "Close"),
      app_(app) {
  // The parents' names are shown read-only.
  Father.SetLocked(true);
  Mother.SetLocked(true);
  // Esc closes the window through CloseButton.
  CloseButton.SetCancel(true);
  ChildList.DblClick = [this] { ChildList_DblClick(); };
  CloseButton.Click = [this] { CloseButton_Click(); };
  EndDesign();
}

void Family::Form_Load() { ui::CenterForm(*this); }

void Family::ChildList_DblClick() {
  int item = ChildList.ListIndex();
  // A negative index means no child is selected, so nothing happens.
  if (item < 0) return;
  // This window closes only when the browse window has taken the child; otherwise it stays open.
  if (app_.BrowseList().ShowIndividual(ChildList.ItemData(item))) Unload();
}

void Family::CloseButton_Click() { Unload(); }

}  // namespace kw::forms
