// The commands of the command-line program.
#include "cli/Commands.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>

#include "cli/Terminal.h"
#include "cli/TerminalProgress.h"
#include "cli/TreeAccess.h"
#include "common/Names.h"
#include "common/Text.h"
#include "db/DbError.h"
#include "db/Recordset.h"
#include "db/StoredOptions.h"
#include "db/TreeFiles.h"
#include "report/Generate.h"
#include "report/Presets.h"

namespace kw::cli {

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

// "classic" or "modern" for a stored page style.
std::string PageStyleName(int style) {
  std::string name(db::kPageStyles[style == 1 ? 1 : 0]);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// A page style by its name (without regard to case) or its number.
std::optional<long> ParsePageStyle(const std::string& value) {
  for (long i = 0; i < static_cast<long>(std::size(db::kPageStyles)); ++i) {
    if (common::EqualsNoCase(value, db::kPageStyles[i])) return i;
  }
  return ParseNumber(value, 0, 1);
}

void PrintOptions(std::ostream& out, db::Tree& tree) {
  db::Recordset& stored = *tree.Options;
  stored.MoveFirst();
  if (stored.Eof()) return;
  const db::StoredOptions values = db::ReadStoredOptions(&stored);
  for (const db::StoredOption& f : db::StoredOptionTable()) {
    out << f.Field << "=";
    if (!stored.HasField(f.Field)) {
      // A tree of an earlier version, read only: the option as the run takes it.
      if (f.Kind == db::OptionKind::Style) {
        out << PageStyleName(values.PageStyle);
      } else {
        std::visit(
            [&](auto member) {
              using T = std::remove_cvref_t<decltype(values.*member)>;
              if constexpr (std::is_same_v<T, std::string>) {
                out << Printable(values.*member);
              } else {
                out << values.*member;
              }
            },
            f.Member);
      }
      out << "\n";
      continue;
    }
    db::Value v = stored[f.Field];
    if (!v.IsNull()) {
      switch (f.Kind) {
        case db::OptionKind::Style:
          out << PageStyleName(static_cast<int>(v.AsLong()));
          break;
        case db::OptionKind::Colour:
          out << common::HtmlColour(v.AsLong());
          break;
        case db::OptionKind::Choice:
          out << (v.AsBool() ? 1 : 0);
          break;
        case db::OptionKind::Text:
          out << Printable(v.AsText());
          break;
        default:
          out << v.AsLong();
          break;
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
    case db::OptionKind::Choice:
      number = ParseNumber(value, 0, 1);
      break;
    case db::OptionKind::Font:
      number = ParseNumber(value, 0, 4);
      break;
    case db::OptionKind::Colour:
      number = ParseColour(value);
      break;
    case db::OptionKind::Style:
      number = ParsePageStyle(value);
      break;
    case db::OptionKind::Text:
      break;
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
  auto tree = OpenForCommand(
      io, path,
      assignments.empty() ? db::Database::Access::ReadOnly : db::Database::Access::ReadWrite);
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
    io.err << "kinweaver-cli: the stored options are as they were\n";
    return 1;
  }
  PrintOptions(io.out, *tree);
  return 0;
}

namespace {

report::ReportType TypeOf(const std::string& keyword) {
  const report::ReportTypeInfo* info = report::FindReportType(std::string_view(keyword));
  return info != nullptr ? info->Type : report::ReportType::None;
}

// The settings of a run as Generate HTML gives them: the options dialog as it loads
// (report::DefaultSettings), the report type chosen (which applies its preset), the start
// individual chosen by RIN as the person chooser hands it over, then the options given. False
// (with a message) when there is no individual of the RIN given.
bool RunSettings(Streams io, db::Tree& tree, const GenerateOptions& g, report::ReportSettings& s) {
  report::RunDefaults defaults = report::DefaultSettings(tree);
  s = std::move(defaults.Settings);
  std::string startName = std::move(defaults.StartName);
  db::Recordset& indi = *tree.IndiTbl;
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
  if (g.style) s.PageStyle = *g.style == "modern" ? 1 : 0;
  if (g.privacy) s.HideLiving = *g.privacy == "living";
  if (g.omitDatesAfter) {
    s.OmitDates = true;
    s.AftYear = std::to_string(*g.omitDatesAfter);
  }
  return true;
}

}  // namespace

namespace {

// One report: the settings built, checked as the options dialog checks them (every refusal
// shown), the run, and its first page on standard output. Returns the exit status.
int RunReport(Streams io, db::Tree& tree, const GenerateOptions& g) {
  report::ReportSettings settings;
  if (!RunSettings(io, tree, g, settings)) return 1;
  settings.MediaFolder = g.mediaFolder;
  std::vector<report::CheckMessage> refused = report::CheckSettings(tree, settings);
  for (const report::CheckMessage& m : refused) Say(io.err, m.Title, m.Text);
  if (!refused.empty()) return 1;
  report::RunResult result;
  {
    TerminalProgress progress(io.err, true);
    result = report::Generate(tree, settings, progress);
  }
  for (const std::string& warning : result.PrivacyWarnings) io.err << warning << "\n";
  switch (result.End) {
    case report::RunEnd::Failed:
      Say(io.err, "Generate HTML", "The report ended early.\r\n" + result.Error);
      return 1;
    case report::RunEnd::Cancelled:
      io.err << "kinweaver-cli: the report was cancelled\n";
      return 1;
    case report::RunEnd::Completed:
      break;
  }
  if (!result.Privacy.empty()) io.err << result.Privacy << "\n";
  if (!result.FirstPage.empty()) io.out << result.FirstPage << "\n";
  return 0;
}

}  // namespace

int GenerateCommand(Streams io, const std::filesystem::path& path, const GenerateOptions& g) {
  auto tree = OpenForCommand(io, path);
  if (!tree) return 1;
  return RunReport(io, *tree, g);
}

namespace {

constexpr const char* kSiteFolderPrefix = "kinweaver-site-";
constexpr const char* kSiteLockName = ".in-use";

// Removes the temporary folders that runs of `site` killed on the way left behind: those of
// this user whose lock file no running program holds. A folder without a lock file is not
// known to be one of ours and stays.
void RemoveLeftoverSiteFolders(const std::filesystem::path& base) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
    const std::string name = entry.path().filename().string();
    std::error_code e;
    if (!name.starts_with(kSiteFolderPrefix) || entry.is_symlink(e) || !entry.is_directory(e)) {
      continue;
    }
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0 || info.st_uid != ::getuid()) continue;
    const int fd = ::open((entry.path() / kSiteLockName).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) std::filesystem::remove_all(entry.path(), e);
    ::close(fd);
  }
}

}  // namespace

std::filesystem::path MakePrivateFolder(std::string& why, int& lock) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) {
    why = ec.message();
    return {};
  }
  RemoveLeftoverSiteFolders(base);
  std::string pattern = (base / (std::string(kSiteFolderPrefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {  // mode 0700
    why = std::strerror(errno);
    return {};
  }
  // Held until the program ends: a folder whose lock nobody holds was left by a killed run.
  lock = ::open((std::filesystem::path(pattern) / kSiteLockName).c_str(),
                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock >= 0) ::flock(lock, LOCK_EX);
  return pattern;
}

namespace {

// True when `inner` is `folder` or lies inside it (both as the file system resolves them).
bool Inside(const std::filesystem::path& inner, const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::path a = std::filesystem::weakly_canonical(inner, ec);
  if (ec) return false;
  const std::filesystem::path b = std::filesystem::weakly_canonical(folder, ec);
  if (ec) return false;
  auto [end, rest] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
  return end == b.end() || (std::next(end) == b.end() && end->empty());
}

}  // namespace

int SiteCommand(Streams io, const std::filesystem::path& ged, const GenerateOptions& g) {
  std::error_code ec;
  // The pages never go where they could replace the file they are made from.
  if (Inside(ged, g.out)) {
    io.err << "kinweaver-cli: the output folder " << Printable(g.out) << " holds the GEDCOM file "
           << Printable(ged.string()) << "; choose a folder of its own for the site\n";
    return 1;
  }
  std::string why;
  int lock = -1;
  const std::filesystem::path folder = MakePrivateFolder(why, lock);
  if (folder.empty()) {
    io.err << "kinweaver-cli: cannot make a temporary folder: " << why << "\n";
    return 1;
  }
  struct Cleanup {
    std::filesystem::path path;
    int lock;
    ~Cleanup() {
      std::error_code e;
      std::filesystem::remove_all(path, e);
      if (lock >= 0) ::close(lock);
    }
  } cleanup{folder, lock};
  std::filesystem::create_directories(g.out, ec);
  GenerateOptions site = g;
  if (site.type.empty()) site.type = "website";
  // The media files a GEDCOM file names lie beside it.
  if (site.mediaFolder.empty())
    site.mediaFolder = std::filesystem::absolute(ged).parent_path().string();
  if (!site.style) site.style = "modern";  // a new site is for today's readers
  if (site.type == "family") {
    if (!site.surnames) site.surnames = true;
    if (!site.gendex) site.gendex = true;
  }
  const std::filesystem::path treePath = folder / "site.kwt";
  std::ostream quiet(nullptr);  // what `new` prints is not the site's business
  if (int status = NewCommand(Streams{quiet, io.err}, treePath, false); status != 0) return status;
  auto tree = OpenForCommand(io, treePath);
  if (!tree) return 1;
  int status = ImportInto(io, *tree, ged, false);
  if (status == 0) status = RunReport(io, *tree, site);
  db::CloseTree(tree);
  return status;
}

}  // namespace kw::cli
