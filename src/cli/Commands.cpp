// The commands of the command-line program.
#include "cli/Commands.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <ostream>
#include <sstream>

#include "app/App.h"
#include "forms/Menu.h"
#include "cli/CliHost.h"
#include "common/Text.h"
#include "forms/CreateStatus.h"
#include "db/Recordset.h"
#include "forms/ImportStatus.h"
#include "forms/BrowseList.h"
#include "forms/Options.h"
#include "report/GenStatus.h"
#include "report/Generate.h"
#include "report/Presets.h"
#include "common/Names.h"
#include "db/DbError.h"
#include "db/StoredOptions.h"
#include "cli/TreeAccess.h"

namespace kw::cli {

namespace {

// The program started without windows, with one host for one command.
struct Session {
  explicit Session(Streams s) : io(s), host(s.err), app(host, ProgramFolder()) { app::Main(app); }

  static std::filesystem::path ProgramFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
  }

  // File > Open on `tree`; false (with the program's message shown) when it is not a tree.
  bool Open(const std::filesystem::path& tree) {
    host.Files.push_back(std::filesystem::absolute(tree).string());
    app.Menu().OpenDb.Click();
    return app.Tree != nullptr;
  }

  Streams io;
  CliHost host;
  app::App app;
};

// File > Import of `ged` into the open tree, as a user does it. True when it completed.
bool RunImport(Session& s, const std::filesystem::path& ged) {
  s.host.Files.push_back(std::filesystem::absolute(ged).string());
  forms::ImportStatus& window = s.app.ImportStatus();
  s.host.Drivers["ImportStatus"] = [](ui::Form& f) {
    static_cast<forms::ImportStatus&>(f).OkButton.Press();
  };
  s.host.OnInterrupt = [&window] { window.CancelButton.Press(); };
  s.app.Menu().ImportGEDCOM.Click();
  s.host.OnInterrupt = nullptr;
  // Once the records are saved the import is complete, whenever an interrupt came.
  const bool saved = window.Saved && !window.Failed && s.host.Failures == 0;
  if (saved && CliHost::Interrupted()) {
    s.io.err << "kinweaver-cli: Import complete; the interrupt came after the records were saved\n";
  } else if (!saved && CliHost::Interrupted()) {
    s.io.err << "kinweaver-cli: the import was cancelled; the tree is as it was\n";
  }
  return saved;
}

}  // namespace

namespace {

// "#RRGGBB" or a number (red + 256 * green + 65536 * blue).
std::optional<long> ParseColour(const std::string& text) {
  try {
    std::size_t used = 0;
    if (text.size() == 7 && text[0] == '#') {
      long rgb = std::stol(text.substr(1), &used, 16);
      if (used != 6) return std::nullopt;
      return ((rgb >> 16) & 0xFF) + 256L * ((rgb >> 8) & 0xFF) + 65536L * (rgb & 0xFF);
    }
    long value = std::stol(text, &used, 10);
    if (used != text.size() || value < 0 || value > 0xFFFFFF) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<long> ParseNumber(const std::string& text, long low, long high) {
  try {
    std::size_t used = 0;
    long value = std::stol(text, &used, 10);
    if (used != text.size() || value < low || value > high) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void PrintOptions(std::ostream& out, db::Tree& tree) {
  db::Recordset& stored = *tree.Options;
  stored.MoveFirst();
  if (stored.Eof()) return;
  for (const db::StoredOption& f : db::StoredOptionTable()) {
    db::Value v = stored[f.Field];
    out << f.Field << "=";
    if (!v.IsNull()) {
      switch (f.Kind) {
        case db::OptionKind::Colour: out << common::HtmlColour(v.AsLong()); break;
        case db::OptionKind::Choice: out << (v.AsBool() ? 1 : 0); break;
        case db::OptionKind::Text: out << v.AsText(); break;
        default: out << v.AsLong(); break;
      }
    }
    out << "\n";
  }
}

// Sets one option in `values` as the options dialog takes it. False (with a message) when the
// value is not one the option takes.
bool SetOption(Streams io, db::StoredOptions& values, const db::StoredOption& f,
               const std::string& value) {
  auto refuse = [&] {
    io.err << "kinweaver-cli: " << f.Field << ": invalid value \"" << value << "\"\n";
    return false;
  };
  std::optional<long> number;
  switch (f.Kind) {
    case db::OptionKind::Check:
    case db::OptionKind::Choice: number = ParseNumber(value, 0, 1); break;
    case db::OptionKind::Font: number = ParseNumber(value, 0, 4); break;
    case db::OptionKind::Colour: number = ParseColour(value); break;
    case db::OptionKind::Text: break;
  }
  if (f.Kind != db::OptionKind::Text && !number) return refuse();
  std::visit(
      [&](auto member) {
        using T = std::remove_cvref_t<decltype(values.*member)>;
        if constexpr (std::is_same_v<T, std::string>) {
          // An empty value cannot clear a stored text, as an emptied box cannot.
          values.*member = value;
        } else {
          values.*member = static_cast<T>(*number);
        }
      },
      f.Member);
  // The two option buttons of a pair: choosing one clears the other, clearing one chooses it.
  if (f.Kind == db::OptionKind::Choice) {
    const db::StoredOption* partner = db::FindStoredOption(f.Partner);
    values.*std::get<bool db::StoredOptions::*>(partner->Member) = *number == 0;
  }
  return true;
}

}  // namespace

int OptionsCommand(Streams io, const std::filesystem::path& path,
                   const std::vector<std::string>& assignments) {
  auto tree = OpenForCommand(io, path,
                             assignments.empty() ? db::Database::Access::ReadOnly
                                                 : db::Database::Access::ReadWrite);
  if (!tree) return 1;
  if (assignments.empty()) {
    PrintOptions(io.out, *tree);
    return 0;
  }
  db::Recordset& stored = *tree->Options;
  stored.MoveFirst();
  db::StoredOptions values = db::ReadStoredOptions(&stored);
  bool ok = true;
  for (const std::string& a : assignments) {
    auto eq = a.find('=');
    const db::StoredOption* f =
        eq == std::string::npos ? nullptr : db::FindStoredOption(a.substr(0, eq));
    if (!f) {
      io.err << "kinweaver-cli: unknown option \"" << a.substr(0, eq) << "\" (FIELD=VALUE)\n";
      return 2;
    }
    ok = SetOption(io, values, *f, a.substr(eq + 1)) && ok;
  }
  if (!ok) return 1;
  // The checks of the dialog's Apply, every refusal shown.
  std::vector<report::CheckMessage> refused = report::CheckOptions(values);
  for (const report::CheckMessage& m : refused) Say(io.err, m.Title, m.Text);
  if (!refused.empty()) return 1;
  try {
    db::WriteStoredOptions(stored, values);
  } catch (const db::DbError& e) {
    Say(io.err, "HTML Output Options", "Error in ApplyButton\r\n" + std::string(e.what()));
    return 1;
  }
  PrintOptions(io.out, *tree);
  return 0;
}

namespace {

report::ReportType TypeOf(const std::string& type) {
  if (type == "descendancy") return report::ReportType::DescendancyList;
  if (type == "register") return report::ReportType::ModifiedRegister;
  if (type == "family") return report::ReportType::FamilyGroupRecords;
  if (type == "ahnentafel") return report::ReportType::AhnentafelList;
  return report::ReportType::None;
}

int ThisYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

// The settings of a run as Generate HTML gives them: the options dialog as it loads (the stored
// options, the first individual in name order as start individual, this folder), the report
// type chosen (which applies its preset), the start individual chosen by RIN as the person
// chooser hands it over, then the options given. False (with a message) when there is no
// individual of the RIN given.
bool RunSettings(Streams io, db::Tree& tree, const GenerateOptions& g,
                 report::ReportSettings& s) {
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
  std::error_code ec;
  s.Folder = std::filesystem::current_path(ec).string();
  s.Extension = "htm";
  s.AftYear = std::to_string(ThisYear() - 75);
  s.Type = TypeOf(g.type);
  report::ApplyPreset(s, startName);
  if (g.start) {
    indi.Index("RIN");
    indi.Seek("=", {*g.start});
    if (indi.NoMatch()) {
      io.err << "kinweaver-cli: no individual with RIN " << *g.start << "\n";
      return false;
    }
    startName = common::IndiName(indi["GivenNames"].AsText(), indi["Surname"].AsText(), "");
    s.StartRin = *g.start;
    s.BannTitle = report::ChosenTitle(s.Type, startName);
  }
  if (startName.empty()) s.StartRin = 0;  // no start individual is shown

  s.Folder = std::filesystem::absolute(g.out).string();
  if (g.prefix) s.Prefix = *g.prefix;
  if (g.ext) s.Extension = *g.ext == "html" ? "html" : "htm";
  if (g.perFile) s.FileMax = std::to_string(*g.perFile);
  if (g.surnames) s.SurnameList = *g.surnames;
  if (g.gendex) s.Gendex = *g.gendex;
  if (g.newPage) s.NewPage = *g.newPage;
  if (g.notes) s.InclNotes = *g.notes;
  if (g.title) s.BannTitle = *g.title;
  if (g.omitDatesAfter) {
    s.OmitDates = true;
    s.AftYear = std::to_string(*g.omitDatesAfter);
  }
  return true;
}

// TEMPORARY: the settings built without the dialog against the dialog's own.
void CrossCheck(Streams io, db::Tree& tree, const GenerateOptions& g, const forms::Options& o) {
  report::ReportSettings mine;
  if (!RunSettings(io, tree, g, mine)) return;
  report::ReportSettings theirs = o.Settings();
  auto report = [&](const char* what, const std::string& a, const std::string& b) {
    if (a != b) io.err << "SETTINGS DIFFER " << what << ": [" << a << "] dialog [" << b << "]\n";
  };
  report("type", std::to_string(int(mine.Type)), std::to_string(int(theirs.Type)));
  report("start", std::to_string(mine.StartRin), std::to_string(theirs.StartRin));
  report("folder", mine.Folder, theirs.Folder);
  report("prefix", mine.Prefix, theirs.Prefix);
  report("ext", mine.Extension, theirs.Extension);
  report("filemax", mine.FileMax, theirs.FileMax);
  report("surn", std::to_string(mine.SurnameList), std::to_string(theirs.SurnameList));
  report("gendex", std::to_string(mine.Gendex), std::to_string(theirs.Gendex));
  report("newpage", std::to_string(mine.NewPage), std::to_string(theirs.NewPage));
  report("omit", std::to_string(mine.OmitDates), std::to_string(theirs.OmitDates));
  report("aft", mine.AftYear, theirs.AftYear);
  for (const db::StoredOption& f : db::StoredOptionTable()) {
    std::visit(
        [&](auto member) {
          std::ostringstream a, b;
          a << mine.*member;
          b << theirs.*member;
          report(std::string(f.Field).c_str(), a.str(), b.str());
        },
        f.Member);
  }
}

}  // namespace

namespace {

int RepTypeIndex(const std::string& type) {
  if (type == "descendancy") return 1;
  if (type == "register") return 2;
  if (type == "family") return 3;
  if (type == "ahnentafel") return 4;
  return 0;
}

// Generate HTML as a user does it: the options dialog opened with "Run", the report type
// chosen (which applies its presets), the start individual picked in the browse window, the
// options given set, then "Run". Returns the exit status.
int RunReport(Session& s, const GenerateOptions& g) {
  forms::Options& o = s.app.Options();
  bool startPicked = false;
  bool refused = false;
  s.host.Drivers["BrowseList"] = [&s, &g](ui::Form& f) {
    auto& browse = static_cast<forms::BrowseList&>(f);
    if (browse.ShowIndividual(*g.start)) {
      browse.OkButton.Press();
    } else {
      s.io.err << "kinweaver-cli: no individual with RIN " << *g.start << "\n";
      ++s.host.Failures;
      browse.Unload();
    }
  };
  s.host.Drivers["Options"] = [&](ui::Form&) {
    if (g.start && !startPicked) {
      startPicked = true;
      o.RepType.SetListIndex(RepTypeIndex(g.type));
      o.IndiBrowse.Press();  // shows this window again (and so runs this driver again)
      return;
    }
    if (!g.start) o.RepType.SetListIndex(RepTypeIndex(g.type));
    if (s.host.Failures > 0) {
      refused = true;
      o.CancelButton.Press();
      return;
    }
    o.DirName.SetText(std::filesystem::absolute(g.out).string());
    if (g.prefix) o.FilePrefix.SetText(*g.prefix);
    if (g.ext) o.FileExtension.SetListIndex(*g.ext == "html" ? 1 : 0);
    if (g.perFile) o.FileMax.SetText(std::to_string(*g.perFile));
    if (g.surnames) o.GenSurnameList.SetValue(*g.surnames ? 1 : 0);
    if (g.gendex) o.GENDEXList.SetValue(*g.gendex ? 1 : 0);
    if (g.newPage) o.NewPage.SetValue(*g.newPage ? 1 : 0);
    if (g.notes) o.InclNotes.SetValue(*g.notes ? 1 : 0);
    if (g.title) o.BannTitle.SetText(*g.title);
    if (g.omitDatesAfter) {
      o.OmitDates.SetValue(1);
      o.AftYear.SetText(std::to_string(*g.omitDatesAfter));
    }
    CrossCheck(s.io, s.app.Tables(), g, o);
    o.OkButton.Press();  // "Run": the checks, then the start individual is positioned
    if (o.IsVisible()) {
      refused = true;  // a check refused; the user gives up
      o.CancelButton.Press();
    }
  };
  report::GenStatus& run = s.app.GenStatus();
  s.host.OnInterrupt = [&run] { run.CancelButton.Press(); };
  s.app.Menu().GenHTML.Click();
  s.host.OnInterrupt = nullptr;
  if (refused || s.host.Failures > 0) return 1;
  if (s.app.Cancel || CliHost::Interrupted()) {
    s.io.err << "kinweaver-cli: the report was cancelled\n";
    return 1;
  }
  std::string first = run.FirstPage();
  if (!first.empty()) s.io.out << first << "\n";
  return 0;
}

}  // namespace

int GenerateCommand(Streams io, const std::filesystem::path& tree, const GenerateOptions& g) {
  Session s(io);
  if (!s.Open(tree)) return 1;
  return RunReport(s, g);
}

std::filesystem::path MakePrivateFolder(std::string& why) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) {
    why = ec.message();
    return {};
  }
  std::string pattern = (base / "kinweaver-site-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {  // mode 0700
    why = std::strerror(errno);
    return {};
  }
  return pattern;
}

int SiteCommand(Streams io, const std::filesystem::path& ged, const GenerateOptions& g) {
  std::error_code ec;
  std::string why;
  const std::filesystem::path folder = MakePrivateFolder(why);
  if (folder.empty()) {
    io.err << "kinweaver-cli: cannot make a temporary folder: " << why << "\n";
    return 1;
  }
  struct Cleanup {
    std::filesystem::path path;
    ~Cleanup() {
      std::error_code e;
      std::filesystem::remove_all(path, e);
    }
  } cleanup{folder};
  std::filesystem::create_directories(g.out, ec);
  GenerateOptions site = g;
  if (site.type.empty()) site.type = "family";
  if (site.type == "family") {
    if (!site.surnames) site.surnames = true;
    if (!site.gendex) site.gendex = true;
  }
  Session s(io);
  s.host.Files.push_back((folder / "site.kwt").string());
  s.host.Drivers["CreateStatus"] = [](ui::Form& f) {
    auto& w = static_cast<forms::CreateStatus&>(f);
    w.OkButton.Press();
    if (w.IsVisible()) w.OkButton.Press();
  };
  s.app.Menu().CreateDb.Click();
  if (!s.app.Tree) return 1;
  try {
    if (!RunImport(s, ged)) return 1;
  } catch (const ui::ProgramEnded&) {
    return 1;
  }
  s.host.Drivers.erase("ImportStatus");
  int status = RunReport(s, site);
  s.app.Menu().CloseDb.Click();
  return status;
}

}  // namespace kw::cli
