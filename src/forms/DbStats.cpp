// The statistics window.
#include "forms/DbStats.h"

#include "app/App.h"
#include "db/TreeFiles.h"

namespace kw::forms {

DbStats::DbStats(app::App& app)
    : Form(app.host, "DbStats", "Database Statistics", 6696, 2280, 40),
      Label1(*this, "Label1", {120, 270, 1100, 285}, "Database:"),
      Label2(*this, "Label2", {120, 750, 1100, 285}, "Individuals:"),
      Label3(*this, "Label3", {120, 1230, 1100, 285}, "Families:"),
      DbName(*this, "DbName", {1320, 240, 4575, 345}),
      IndiCnt(*this, "IndiCnt", {1320, 720, 1455, 345}),
      FamCnt(*this, "FamCnt", {1320, 1200, 1455, 345}),
      Command1(*this, "Command1", {2880, 1680, 975, 375}, "Ok"),
      app_(app) {
  // Label1, Label2 and Label3 all get the same alignment.
  for (ui::Label* l : {&Label1, &Label2, &Label3}) l->Alignment = 1;
  for (ui::TextBox* t : {&DbName, &IndiCnt, &FamCnt}) {
    t->SetFontBold(true);
    // Locked boxes show the counts but cannot be edited.
    t->SetLocked(true);
  }
  Command1.SetDefault(true);
  Command1.SetCancel(true);
  // Command1 is both the default and the cancel button, so Enter and Esc both close the window.
  Command1.Click = [this] { Unload(); };
  EndDesign();
}

void DbStats::Form_Load() {
  ui::CenterForm(*this);
  std::optional<db::TreeStats> stats = db::ReadStats(app_.Tables());
  // When ReadStats gives nothing, the boxes keep their text and the window still opens.
  if (!stats) return;
  DbName.SetText(stats->DbName);
  IndiCnt.SetText(stats->IndiCnt);
  // The Families box shows the tree's MarrCnt.
  FamCnt.SetText(stats->MarrCnt);
}

}  // namespace kw::forms
