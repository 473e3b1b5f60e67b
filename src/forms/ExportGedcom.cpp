// File > Export GEDCOM.
#include "forms/ExportGedcom.h"

#include <fstream>
#include <optional>
#include <string>

#include "app/App.h"
#include "common/Progress.h"
#include "common/Text.h"
#include "gedcom/ExportFile.h"

namespace kw::forms {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTitle = "Export GEDCOM";

// The export's progress: events run now and then so the window repaints; the pointer is the
// hourglass, and there is nothing to press.
class EventsProgress final : public common::Progress {
 public:
  explicit EventsProgress(ui::Host& host) : host_(host) {}
  // The text and counts are ignored; each step only lets events run.
  void Step(std::string_view, long long, long long) override { host_.DoEvents(); }
  // Nothing here can stop an export once it has started.
  bool Cancelled() override { return false; }

 private:
  ui::Host& host_;
};

}  // namespace

bool LooksLikeGedcom(const fs::path& path) {
  // A file that cannot be opened or read leaves `head` empty, so the checks below return false.
  std::ifstream in(path, std::ios::binary);
  std::string head(64, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  // The extension test ignores case, so ".GDZ" also counts. Such a name must start with the
  // four-byte ZIP local-header signature.
  if (common::EqualsNoCase(path.extension().string(), ".gdz")) {
    return head.rfind(std::string("PK\x03\x04", 4), 0) == 0;
  }
  // UTF-16 files: their zero bytes go, as do the byte-order marks.
  std::string text;
  // Dropping every zero byte turns UTF-16 text into plain bytes: "0\0 \0H\0E\0" becomes "0 HE".
  for (char c : head) {
    if (c != '\0') text += c;
  }
  // At most one mark is removed. The UTF-16 marks are matched after the zero bytes are dropped,
  // which leaves their two non-zero bytes.
  for (const char* bom : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
    if (text.rfind(bom, 0) == 0) {
      text.erase(0, std::string(bom).size());
      break;
    }
  }
  return text.rfind("0 HEAD", 0) == 0;
}

void ExportGedcomCommand(app::App& app) {
  if (!app.Tree()) return;
  ui::Host& host = app.host;
  // The suggested name is the tree file's stem with ".ged": a tree at /data/family.db gives
  // family.ged.
  const std::string preset = fs::path(app.DbPath()).stem().string() + ".ged";
  std::optional<std::string> chosen =
      host.ShowSave({kTitle, "GEDCOM Files", "*.ged;*.gdz", preset});
  if (!chosen) return;
  fs::path target = fs::absolute(*chosen);
  // Only a name with no extension gets ".ged": "out" becomes "out.ged", while "out.txt" is kept as
  // it is.
  if (!target.has_extension()) target += ".ged";
  std::error_code ec;
  // With the error code given, a failed comparison returns false, so a target that cannot be
  // compared is not refused here.
  if (fs::equivalent(target, app.DbPath(), ec)) {
    host.MsgBox(common::ShortPath(target.string()) +
                    " is the open tree itself; choose another name for the GEDCOM file",
                ui::mb::OKOnly | ui::mb::Exclamation, kTitle);
    return;
  }
  // Only a file that is not GEDCOM is asked about here. No, the default, ends the command.
  if (fs::exists(fs::symlink_status(target, ec)) && !LooksLikeGedcom(target)) {
    // What is there may be anything of the user's: replaced only when they say so.
    if (host.MsgBox(common::ShortPath(target.string()) + " exists and is not a GEDCOM file." +
                        std::string(common::kLineBreak) + "Replace it?",
                    ui::mb::YesNo | ui::mb::Exclamation | ui::mb::DefaultButton2,
                    kTitle) != ui::Answer::Yes) {
      return;
    }
  }
  // Yes writes GEDCOM 7.0 and No (the default) writes 5.5.1. Cancel ends the command with nothing
  // written.
  const ui::Answer version =
      host.MsgBox("Write the file as GEDCOM 7.0?" + std::string(common::kLineBreak) +
                      "Yes: GEDCOM 7.0. No: GEDCOM 5.5.1, which more programs read.",
                  ui::mb::YesNoCancel | ui::mb::Question | ui::mb::DefaultButton2, kTitle);
  if (version == ui::Answer::Cancel) return;

  host.SetPointer(ui::Pointer::Hourglass);
  EventsProgress progress(host);
  const gedcom::ExportResult result = gedcom::ExportFile(
      app.Tables(), target,
      version == ui::Answer::Yes ? gedcom::GedcomVersion::V70 : gedcom::GedcomVersion::V551,
      progress);
  host.SetPointer(ui::Pointer::Default);
  // Every outcome other than Exported is reported with the exporter's message.
  if (result.outcome != gedcom::ExportResult::Outcome::Exported) {
    host.MsgBox(result.Message + std::string(common::kLineBreak) + "No file was written.",
                ui::mb::OKOnly | ui::mb::Exclamation, kTitle);
    return;
  }
  std::string text = "Exported " + target.string() + std::string(common::kLineBreak) +
                     "Records: " + common::WithThousands(result.Records);
  // An export of zero records still counts as written, with a note on why it is empty.
  if (result.Records == 0) {
    text += std::string(common::kLineBreak) +
            "The tree keeps no GEDCOM records yet: they are kept from its next import on.";
  }
  host.MsgBox(text, ui::mb::OKOnly | ui::mb::Information, kTitle);
}

}  // namespace kw::forms
