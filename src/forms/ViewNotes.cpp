// The notes window.
#include "forms/ViewNotes.h"

#include <exception>

#include "app/App.h"
#include "common/Text.h"
#include "db/Recordset.h"
#include "forms/BrowseList.h"

namespace kw::forms {

// Each control is placed by a fixed rectangle. EndDesign is called only after every control and
// the Click handler are set up.
ViewNotes::ViewNotes(app::App& app)
    : Form(app.host, "ViewNotes", "General Notes", 6480, 4560, 80),
      NotesLabel(*this, "NotesLabel", {120, 60, 6240, 255}, "Notes"),
      Notes(*this, "Notes", {120, 360, 6240, 3600}),
      CloseButton(*this, "CloseButton", {2692, 4080, 1095, 375}, "Close"),
      app_(app) {
  Notes.SetMultiLine(true);
  Notes.SetLocked(true);
  CloseButton.SetCancel(true);
  CloseButton.Click = [this] { CloseButton_Click(); };
  EndDesign();
}

// The label's caption is cleared on each load. When no note matches, the text box keeps what it
// held. Any error is shown and the window stays open.
void ViewNotes::Form_Load() {
  ui::CenterForm(*this);
  NotesLabel.SetCaption("");
  try {
    db::Recordset& notes = *app_.Tables().NotesTbl;
    // Seek searches the current index, so the index is chosen first.
    notes.Index("Notes");
    notes.Seek("=", {db::Value(app_.BrowseList().Rin.Text()).AsLong()});
    if (!notes.NoMatch()) Notes.SetText(notes["Notes"].AsText());
  } catch (const std::exception& e) {
    host_.MsgBox("Error in ViewNotes" + std::string(common::kLineBreak) + e.what(),
                 ui::mb::OKOnly | ui::mb::Critical, "General Notes");
  }
}

void ViewNotes::CloseButton_Click() { Unload(); }

}  // namespace kw::forms
