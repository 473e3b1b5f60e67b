// The checks a run's settings pass before a report starts, in the order the options dialog
// shows their messages.
#include <filesystem>
#include <system_error>

#include "common/Text.h"
#include "db/Recordset.h"
#include "db/Tree.h"
#include "report/Generate.h"

namespace kw::report {

namespace {

bool FileExists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(name, ec);
}

}  // namespace

std::vector<CheckMessage> CheckOptions(const db::StoredOptions& o) {
  std::vector<CheckMessage> refused;
  auto fail = [&refused](const char* text, const char* title) { refused.push_back({text, title}); };
  // An image file name: given, and a file of that name in the current directory.
  auto checkImage = [&fail](const std::string& name, const char* missingTitle,
                            const char* notFoundTitle) {
    if (name.empty()) {
      fail("Missing File Name", missingTitle);
    } else if (common::IsScriptAddress(name)) {
      fail("Script Not Allowed as File Name", notFoundTitle);
    } else if (!FileExists(name)) {
      fail("File Not Found", notFoundTitle);
    }
  };
  // A link text: given, with the "<" and ">" that mark the link inside it.
  auto checkLinkText = [&fail](const std::string& text, const char* missingTitle,
                               const char* unmarkedTitle) {
    if (text.empty()) {
      fail("Missing Text", missingTitle);
    } else if (text.find('<') == std::string::npos || text.find('>') == std::string::npos) {
      fail("Link Not Specified", unmarkedTitle);
    }
  };

  if (o.UseBkgnd) checkImage(o.BkgndFile, "Backgound Image File", "Background Image File");
  if (o.UseBanner) checkImage(o.BannFile, "Banner Image File", "Banner Image File");
  if (o.UseTitle && o.BannTitle.empty()) fail("Missing Banner Title", "Banner Image File");
  if (o.UseURLOption) {
    if (o.HomeURL.empty()) {
      fail("Missing URL", "URL");
    } else if (common::IsScriptAddress(o.HomeURL)) {
      fail("Script Not Allowed as URL", "URL");
    } else if (o.HomeImageSel) {
      checkImage(o.HomeImage, "Home Image File", "Home Image File");
    }
    if (o.HomeTextSel) checkLinkText(o.HomeText, "Home Link Text", "Home Link Text");
  }
  if (o.UseEMailOption) {
    if (o.EMailAddress.empty()) {
      fail("Missing E-Mail Address", "E-Mail Address");
    } else if (common::IsScriptAddress(o.EMailAddress)) {
      fail("Script Not Allowed as E-Mail Address", "E-Mail Address");
    } else if (o.EMailImageSel) {
      checkImage(o.EMailImage, "EMail Image File", "EMail Image File");
    }
    if (o.EMailTextSel) checkLinkText(o.EMailText, "E-Mail Link Text", "EMail Link Text");
  }
  return refused;
}

std::vector<CheckMessage> CheckSettings(const db::Tree& tree, const ReportSettings& settings,
                                        Output output) {
  std::vector<CheckMessage> refused = CheckOptions(settings);
  if (!refused.empty()) return refused;
  auto fail = [&refused](const char* text, const char* title) { refused.push_back({text, title}); };

  const std::string& prefix = settings.Prefix;
  std::string_view trimmed = common::Trim(prefix);
  if (trimmed.size() > 4 || trimmed.empty()) fail("Invalid File Prefix", "File Prefix");
  if (settings.Extension.empty()) {
    fail("Select a file Extension", "File Extension");
  } else if (!common::IsLetter(prefix)) {
    fail("Invalid File Prefix", "File Prefix");
  } else {
    for (std::size_t i = 1; i < trimmed.size() && i < prefix.size(); ++i) {
      char c = prefix[i];
      if (!common::IsLetter(prefix.substr(i, 1)) && !(c >= '0' && c <= '9')) {
        fail("Invalid File Prefix", "File Prefix");
        break;
      }
    }
  }
  // The family group records and the family web site take everyone.
  const bool everyone =
      settings.Type == ReportType::FamilyGroupRecords || settings.Type == ReportType::FamilyWebSite;
  if (settings.StartRin == 0 && !everyone) fail("Select an Individual", "Choose Individual");
  std::error_code ec;
  if (settings.Type == ReportType::None) {
    fail("Select a Report Type", "Report Type");
  } else if (output == Output::Folder && !std::filesystem::is_directory(settings.Folder, ec)) {
    fail("Invalid Path for HTML Code", "Directory Path");
  }
  if (!refused.empty()) return refused;

  // The start individual must be in this tree (it may have been chosen in a tree open earlier).
  // The search leaves the individuals on the start individual.
  db::Recordset& indi = *tree.IndiTbl;
  indi.Index("RIN");
  indi.Seek("=", {settings.StartRin});
  if (indi.NoMatch() && !everyone) fail("Select an Individual", "Choose Individual");
  return refused;
}

}  // namespace kw::report
