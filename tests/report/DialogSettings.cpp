// The settings of a run as the options dialog starts it.
#include "report/DialogSettings.h"

#include "common/Names.h"
#include "db/Recordset.h"
#include "db/StoredOptions.h"
#include "report/Presets.h"

namespace kw::test {

report::ReportSettings DialogSettings(db::Tree& tree, report::ReportType type,
                                      const std::filesystem::path& folder) {
  report::ReportSettings s;
  tree.Options->MoveFirst();
  db::StoredOptions stored = db::ReadStoredOptions(tree.Options.get());
  // The dialog shows these stored texts only while their option is on, and the background
  // white while an image is used.
  if (!stored.UseTitle) stored.BannTitle.clear();
  if (!stored.UseBanner) stored.BannFile.clear();
  if (!stored.UseBkgnd) stored.BkgndFile.clear();
  if (!stored.UseURLOption) stored.HomeURL.clear();
  if (!stored.UseEMailOption) stored.EMailAddress.clear();
  if (stored.UseBkgnd) stored.BGColor = 0xFFFFFF;
  static_cast<db::StoredOptions&>(s) = stored;

  std::string startName;
  db::Recordset& indi = *tree.IndiTbl;
  indi.Index("Name");
  indi.MoveFirst();
  if (!indi.Eof()) {
    s.StartRin = indi["RIN"].AsLong();
    startName = common::IndiName(indi["GivenNames"].AsText(), indi["Surname"].AsText(),
                                 indi["Titl"].AsText());
  }
  s.Extension = "htm";
  s.AftYear = report::DefaultAftYear();
  s.Type = type;
  report::ApplyPreset(s, startName);
  if (startName.empty()) s.StartRin = 0;
  s.Folder = folder.string();
  return s;
}

}  // namespace kw::test
