// One report run into its output folder.
#include "report/Generate.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/Names.h"
#include "common/Text.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/TableScans.h"
#include "db/Tree.h"
#include "db/TreeQueries.h"
#include "report/ModernStyle.h"
#include "report/Person.h"
#include "report/Privacy.h"
#include "report/ReportRun.h"
#include "report/Reports.h"
#include "report/SearchIndex.h"
#include "report/SiteReport.h"

namespace kw::report {

namespace fs = std::filesystem;
using common::Trim;

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// True for the file names a report with this prefix and extension writes: prefix + page or
// generation number, "surn" or "indx", "." + extension (letter case counts, as it does for the
// links between the pages).
bool IsOldPage(std::string_view name, std::string_view prefix, std::string_view extension) {
  std::string tail(1, '.');
  tail += extension;
  if (name.size() <= prefix.size() + tail.size() || !name.starts_with(prefix) ||
      !name.ends_with(tail)) {
    return false;
  }
  std::string_view part = name.substr(prefix.size(), name.size() - prefix.size() - tail.size());
  // The modern index's letter pages: "indx-A" .. "indx-Z", "indx-0", "indx-1".
  const bool letterPage = part.size() == 6 && part.starts_with("indx-") &&
                          std::isalnum(static_cast<unsigned char>(part[5])) != 0;
  return AllDigits(part) || part == "surn" || part == "indx" || letterPage;
}

// True for the search files a modern run with this prefix writes: prefix + "search.js" and
// prefix + "search-" + key + ".js".
bool IsOldSearchFile(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || !name.ends_with(".js")) return false;
  std::string_view part = name.substr(prefix.size(), name.size() - prefix.size() - 3);
  return part == "search" || part.starts_with("search-");
}

// Copies the banner, background, home and e-mail images that the pages of this run will show
// into the output folder, so that the site holds them. The pages name an image by the name in
// its box, a bare file name as the Choose buttons give it; the file is the one the options'
// checks found under that name, in the current folder. An image already in the output folder
// (the very same file) stays as it is; one of the same name is replaced. A name with a folder
// in it was typed so on purpose: the pages point at that place, and nothing is copied. Throws
// PageError, naming the image and the system's reason, when a copy fails.
void CopyImages(const ReportSettings& s, const ProtectedFiles& keep, const fs::path& into,
                std::vector<std::string>& copied) {
  // Each image in use: the name the checks looked up, and the name the pages give it.
  std::vector<std::pair<std::string, std::string>> images;
  if (s.UseBanner) images.emplace_back(s.BannFile, s.BannFile);
  // The background is used whenever its box names a file (the box is empty without "Use Image").
  images.emplace_back(s.BkgndFile, s.BkgndFile);
  if (s.UseURLOption && s.HomeImageSel) {
    images.emplace_back(s.HomeImage, Trim(s.HomeImage));
  }
  if (s.UseEMailOption && s.EMailImageSel) {
    images.emplace_back(s.EMailImage, Trim(s.EMailImage));
  }

  fs::path dir(s.Folder);
  for (const auto& [checked, onPage] : images) {
    fs::path name(onPage);
    if (name.empty() || name != name.filename()) continue;
    fs::path from = fs::absolute(checked);
    fs::path to = dir / name;
    std::error_code ec;
    if (fs::equivalent(from, to, ec)) continue;
    try {
      if (std::string refused = RefusalToReplace(to, &keep); !refused.empty()) {
        throw PageError(refused);
      }
      CopyReplacingLinks(from, into / name, &keep);
      copied.push_back(name.string());
    } catch (const std::system_error& e) {
      throw PageError("Cannot copy the image " + from.string() + " into " + dir.string() + ": " +
                      e.code().message());
    } catch (const PageError& e) {
      throw PageError("Cannot copy the image " + from.string() + " into " + dir.string() + ": " +
                      e.what());
    }
  }
}

// The pages earlier runs wrote with the run's prefix and extension, which the run's own pages
// replace once they are complete (see Publish). A protected file or a FIFO, socket or device
// under such a name fails the run before anything is written.
std::vector<fs::path> OldPages(const ReportRun& run, const ProtectedFiles& keep) {
  fs::path dir(run.Settings().Folder);
  std::error_code missing;
  if (!fs::is_directory(dir, missing)) return {};  // opening the first page will tell
  std::vector<fs::path> old;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    std::error_code ec;
    if (entry.is_directory(ec)) continue;  // never a folder, nor a link to one
    const std::string name = entry.path().filename().string();
    if (!IsOldPage(name, run.Prefix(), run.Extension()) && !IsOldSearchFile(name, run.Prefix())) {
      continue;
    }
    if (std::string refused = RefusalToReplace(entry.path(), &keep); !refused.empty()) {
      throw PageError("Cannot write the page " + entry.path().string() + ": " + refused);
    }
    old.push_back(entry.path());
  }
  // The files of fixed names that a run may write, looked at before anything is written.
  for (const std::string& name :
       {run.PageName("0001"), run.PageName("surn"), run.PageName("indx"),
        run.Prefix() + "search.js", std::string("gendex.txt"), std::string(ModernStyle::kEntryPage),
        std::string(ModernStyle::kStyleSheet)}) {
    if (std::string refused = RefusalToReplace(dir / name, &keep); !refused.empty()) {
      throw PageError("Cannot write the page " + (dir / name).string() + ": " + refused);
    }
  }
  return old;
}

constexpr std::string_view kStagingPrefix = ".kinweaver-run-";

// The folder a run into a folder writes its files in until they are complete: a new hidden
// folder inside the output folder (on the same disk, so that each file moves into place at
// once, and writable whenever the output folder is). Removed with whatever is left in it. The
// staging folders of runs killed on the way, a day old or older, are removed first.
class Staging {
 public:
  explicit Staging(const fs::path& target) {
    std::error_code ec;
    if (!fs::is_directory(target, ec)) return;  // no folder: the run writes there and fails
    RemoveLeftovers(target);
    std::string pattern = (target / (std::string(kStagingPrefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw PageError("Cannot write the pages into " + target.string() + ": " +
                      std::generic_category().message(errno));
    }
    path_ = pattern;
  }
  ~Staging() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;

  static void RemoveLeftovers(const fs::path& target) {
    std::error_code ec;
    const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const fs::directory_entry& entry : fs::directory_iterator(target, ec)) {
      std::error_code e;
      if (!entry.path().filename().string().starts_with(kStagingPrefix) || entry.is_symlink(e) ||
          !entry.is_directory(e) || entry.last_write_time(e) > dayAgo || e) {
        continue;
      }
      fs::remove_all(entry.path(), e);
    }
  }

  // The folder the files go to: the staging folder, or the target when there is none.
  fs::path Folder(const fs::path& target) const { return path_.empty() ? target : path_; }
  bool Used() const { return !path_.empty(); }

 private:
  fs::path path_;
};

// Moves the complete run's files (`files`, names in `from`) into `target`, each replacing the
// file of its name, then deletes the old pages (`old`) that no file of the run replaced. The
// other files of the folder stay as they are. Throws PageError, naming the file, when a move
// fails or a name would replace a protected file.
void Publish(const fs::path& from, const fs::path& target, const std::vector<std::string>& files,
             const std::vector<fs::path>& old, const ProtectedFiles& keep) {
  std::vector<std::string> names = files;
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const std::string& name : names) {
    if (std::string refused = RefusalToReplace(target / name, &keep); !refused.empty()) {
      throw PageError("Cannot write the page " + (target / name).string() + ": " + refused);
    }
  }
  // A page in a sub-folder (the family web site's person/12/1234.html) gets its folder, which
  // must lie inside the target (a link named so in the target could lead elsewhere).
  std::error_code ec;
  const fs::path inside = fs::weakly_canonical(target, ec);
  fs::path madeFolder;
  for (const std::string& name : names) {
    const fs::path folder = (target / name).parent_path();
    if (folder == madeFolder || folder == target) continue;
    fs::create_directories(folder, ec);
    const fs::path real = fs::weakly_canonical(folder, ec);
    const auto [end, rest] = std::mismatch(inside.begin(), inside.end(), real.begin(), real.end());
    if (ec || end != inside.end()) {
      throw PageError("Cannot write the page " + (target / name).string() +
                      ": its folder is not inside " + target.string());
    }
    madeFolder = folder;
  }
  for (const std::string& name : names) {
    fs::rename(from / name, target / name, ec);
    if (ec) {
      throw PageError("Cannot move the page " + (target / name).string() +
                      " into place: " + ec.message());
    }
  }
  for (const fs::path& page : old) {
    if (std::binary_search(names.begin(), names.end(), page.filename().string())) continue;
    fs::remove(page, ec);
  }
}

using ReportBody = void (*)(ReportRun&);

ReportBody BodyOf(ReportType type) {
  switch (type) {
    case ReportType::DescendancyList:
      return DescList;
    case ReportType::ModifiedRegister:
      return ModiRegList;
    case ReportType::FamilyGroupRecords:
      return FamReportList;
    case ReportType::AhnentafelList:
      return AhnenList;
    case ReportType::FamilyWebSite:  // run with its style (see Run)
      return [](ReportRun&) {};
    case ReportType::None:
      break;
  }
  return nullptr;
}

}  // namespace

namespace {

// The files a modern run adds to its pages: the stylesheet, the search index and the entry page.
void WriteModernFiles(ReportRun& run, const ModernStyle& style, const SearchIndex& search,
                      const Living* living) {
  const ReportSettings& s = run.Settings();
  run.ShowStatus("Creating " + run.PagePath(ModernStyle::kStyleSheet).string());
  run.OpenFile(ModernStyle::kStyleSheet);
  for (const std::string& line : style.StyleSheet()) run.WriteHTMLLine(line);
  run.ClosePage();

  run.ShowStatus("Creating the search index");
  // Written through the sink directly; the audit reads them back as it reads the pages.
  run.AddWritten(search.Write(run.Page()));

  const bool family = s.Type == ReportType::FamilyGroupRecords;
  const std::string first = run.PageName("0001");
  run.OpenPage(ModernStyle::kEntryPage);
  run.SetTitle(common::Trim(s.BannTitle).empty() || !s.UseTitle ? ReportTypeName(s.Type)
                                                                : std::string(Trim(s.BannTitle)));
  run.HtmlHead();
  run.WriteHTMLLine("<ul class=\"entry-links\">");
  run.WriteHTMLLine("<li><a href=\"" + common::HtmlEscape(first, true) + "\">" +
                    ReportTypeName(s.Type) + "</a></li>");
  if (family && s.SurnameList) {
    run.WriteHTMLLine("<li><a href=\"" + common::HtmlEscape(run.PageName("surn"), true) +
                      "\">Surnames</a></li>");
    run.WriteHTMLLine("<li><a href=\"" + common::HtmlEscape(run.PageName("indx"), true) +
                      "\">Index of names</a></li>");
  }
  run.WriteHTMLLine("</ul>");
  run.WriteHTMLLine("<dl class=\"facts\">");
  if (!family) {
    if (std::optional<Person> start = run.Load(s.StartRin)) {
      // The register gives an entry only to a descendant with children.
      const std::string at = s.Type == ReportType::ModifiedRegister
                                 ? first
                                 : first + "#I" + std::to_string(s.StartRin);
      run.WriteHTMLLine("<dt>Start individual</dt><dd><a href=\"" + common::HtmlEscape(at, true) +
                        "\">" + ReportRun::ShownName(*start) + "</a></dd>");
    }
  }
  run.WriteHTMLLine("<dt>People in the tree</dt><dd>" +
                    common::WithThousands(run.Tree().IndiTbl->RecordCount()) + "</dd>");
  run.WriteHTMLLine("<dt>Families</dt><dd>" +
                    common::WithThousands(run.Tree().FamTbl->RecordCount()) + "</dd>");
  run.WriteHTMLLine("<dt>Made</dt><dd>" + style.Made() + "</dd>");
  run.WriteHTMLLine("</dl>");
  if (living != nullptr) {
    const auto count = static_cast<long long>(living->Count());
    run.WriteHTMLLine(
        "<p>People who may be living are shown as \u201cLiving\u201d and their "
        "surname, with no other details (" +
        common::WithThousands(count) + (count == 1 ? " person" : " people") + ").</p>");
  }
  run.HtmlFoot();
  run.ClosePage();
}

// The privacy audit of a run that withheld the living: every file written is read back through
// the sink; not one withheld detail may be in any of them. Throws PageError naming the first one
// found; returns the summary otherwise.
std::string Audit(db::Tree& tree, const ReportRun& run, const PageSink& pages, const Living& living,
                  std::vector<std::string>& warnings) {
  PrivacyAudit audit(tree, living);
  std::optional<PrivacyFinding> found = audit.ScanWritten(pages, run.Written());
  for (PrivacyFinding warning : audit.Warnings()) {
    warning.file = run.PagePath(warning.file).string();
    warnings.push_back("privacy warning: " + warning.Describe());
  }
  if (found) {
    throw PageError("The privacy audit found a withheld detail of a living person (RIN " +
                    std::to_string(found->rin) + ") in " + run.PagePath(found->file).string() +
                    ", line " + std::to_string(found->line) + ": \"" + found->text + "\"");
  }
  return PrivacySummary(living.Count(), 0, audit.FilesScanned(), audit.WarningCount());
}

// The title `title` with every form of a withheld start individual's name in it ("Given
// Surname", "Given Surname, Title", "Surname, Given") put as the pages show them ("Living
// Surname"): the titles made from the start's name ("Ascendants of ...") and one typed with it.
std::string ShownTitle(std::string title, const Person& full, const Person& shown) {
  // Letters of either case match, as the audit reads them ("Tom Reed" is "Tom REED").
  auto folded = [](std::string text) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  };
  const std::string shownName(Trim(common::IndiName(shown.GivenNames, shown.Surname, "")));
  if (Trim(full.GivenNames).empty()) return title;
  for (const std::string& name : {common::IndiName(full.GivenNames, full.Surname, full.Titl),
                                  common::IndiName(full.GivenNames, full.Surname, ""),
                                  common::IndexedName(full.GivenNames, full.Surname, "")}) {
    const std::string sought = folded(std::string(Trim(name)));
    if (sought.empty()) continue;
    std::string text = folded(title);
    for (std::size_t at = text.find(sought); at != std::string::npos;
         at = text.find(sought, at + shownName.size())) {
      title.replace(at, sought.size(), shownName);
      text.replace(at, sought.size(), shownName);
    }
  }
  return title;
}

// The tree's own title for a site whose title says nothing: the header's title, else the name
// of the file it was imported from (without folder and extension), else the tree file's name.
std::string TreeTitle(db::Tree& tree) {
  std::string title(Trim(db::HeaderTitle(*tree.Db)));
  if (!title.empty() && title.find_first_of("/\\") != std::string::npos) {
    title = title.substr(title.find_last_of("/\\") + 1);
  }
  if (const fs::path name(title);
      name.has_extension() && !name.stem().empty() && name.extension().string().size() <= 5) {
    title = name.stem().string();
  }
  if (title.empty()) title = tree.Db->Path().stem().string();
  return title;
}

// A modern site's title: one that says nothing (empty, or a made title that ends in "of" or
// "for" with nothing after it, as "Family Group Records of " does) takes the tree's own.
std::string SiteTitle(db::Tree& tree, const std::string& title) {
  const std::string_view trimmed = Trim(title);
  if (!trimmed.empty() && !trimmed.ends_with(" of") && !trimmed.ends_with(" for")) return title;
  const std::string own = TreeTitle(tree);
  return trimmed.empty() ? own : std::string(trimmed) + " " + own;
}

// The run itself: the report body over the tree in one transaction, its pages into `pages`.
// `prepare` runs first, inside the same error handling (the folder's images and old pages);
// the privacy audit last, after the pages are complete.
// `pages` is where the pages go and are read back from for the audit.
template <typename Prepare>
RunResult Run(db::Tree& tree, const ReportSettings& asked, common::Progress& progress,
              PageSink& pages, const Clock& clock, Prepare prepare,
              std::vector<std::string>* written = nullptr) {
  RunResult result;
  ReportBody body = BodyOf(asked.Type);
  if (body == nullptr) return result;  // no report chosen: nothing to write

  const bool site = asked.Type == ReportType::FamilyWebSite;
  const bool modern = asked.PageStyle == 1 || site;  // the site has modern pages only
  const Date today = clock.Today();  // once: the footer's day and the living rule's year agree
  // The living are found before anything else, as the title may name one of them.
  std::optional<Living> living;
  ReportSettings settings = asked;
  try {
    if (settings.HideLiving) {
      progress.Step("Finding the living", 0, 0);
      living = FindLiving(tree, today.Year);
      if (settings.Type != ReportType::FamilyGroupRecords && living->Contains(settings.StartRin)) {
        if (std::optional<Person> start = LoadPerson(*tree.IndiTbl, settings.StartRin)) {
          Person shown = *start;
          shown.GivenNames = "Living";
          settings.BannTitle = ShownTitle(settings.BannTitle, *start, shown);
        }
      }
    }
    if (modern && settings.UseTitle) settings.BannTitle = SiteTitle(tree, settings.BannTitle);
  } catch (const std::exception& error) {
    result.End = RunEnd::Failed;
    result.Error = error.what();
    return result;
  }
  const ClassicStyle classic(settings);
  const ModernStyle modernStyle(
      settings, std::string(Trim(settings.Prefix)), settings.Extension,
      (settings.Type == ReportType::FamilyGroupRecords && settings.SurnameList) || site,
      ModernStyle::DayText(today));
  const PageStyle& style = modern ? static_cast<const PageStyle&>(modernStyle) : classic;
  ReportRun run(tree, settings, progress, pages, style);
  std::optional<SearchIndex> search;
  if (modern) search.emplace(std::string(Trim(settings.Prefix)));
  try {
    // Both styles withhold the living when the settings say so.
    if (living) run.SetLiving(&*living);
    if (modern && !site) run.SetSearch(&*search);  // the site writes a search of its own
    // A lineage report written into the folder of a family web site links each name to the
    // person's page there (when the site has one for them).
    if (modern && !site && settings.Type != ReportType::FamilyGroupRecords) {
      const fs::path folder = settings.Folder;
      std::error_code ec;
      if (fs::is_directory(folder / "person", ec)) {
        // Each person's page is looked for once: a name stands in a report many times.
        auto known = std::make_shared<std::unordered_map<long long, bool>>();
        run.SetPersonPages([folder, known](long long rin) {
          std::string path = PersonPagePath(rin);
          auto [at, added] = known->try_emplace(rin, false);
          if (added) {
            std::error_code missing;
            at->second = fs::is_regular_file(folder / path, missing);
          }
          return at->second ? path : std::string();
        });
      }
    }
    prepare(run);
    // A tree open read-only keeps the run's work tables apart, for the run.
    const db::TemporaryWorkTables workTables(*tree.Db, {"RegiTbl", "AhnenTbl"});
    // The report's work fields and numbers are written in one transaction.
    db::Transaction transaction(*tree.Db);
    // The lineage reports start from the start individual as the current IndiTbl record.
    if (settings.Type != ReportType::FamilyGroupRecords && !site &&
        !db::SeekPerson(*tree.IndiTbl, settings.StartRin)) {
      throw std::invalid_argument("The start individual " + std::to_string(settings.StartRin) +
                                  " is not in the tree.");
    }
    if (site) {
      SiteReport(run, modernStyle);
    } else {
      body(run);
    }
    if (modern && !site && !run.WasCancelled()) {
      WriteModernFiles(run, modernStyle, *search, living ? &*living : nullptr);
    }
    // The search index is written: its memory goes before the audit needs its own.
    run.SetSearch(nullptr);
    search.reset();
    transaction.Commit();
    if (living && !run.WasCancelled()) {
      run.ShowStatus("Checking the pages for the details of living people");
      result.Privacy = Audit(tree, run, pages, *living, result.PrivacyWarnings);
      run.ShowStatus(result.Privacy);
    }
    result.FirstPage = modern ? std::string(ModernStyle::kEntryPage)
                              : run.PageName(settings.Type == ReportType::FamilyGroupRecords &&
                                                     settings.SurnameList
                                                 ? "surn"
                                                 : "0001");
  } catch (const std::exception& error) {
    // The pages written so far stay; the caller learns that the report is not complete.
    pages.Abandon();
    result.End = RunEnd::Failed;
    result.Error = dynamic_cast<const std::bad_alloc*>(&error) != nullptr
                       ? "There is not enough memory for the report (a memory limit may be "
                         "set); the tree is as it was."
                       : error.what();
    result.FirstPage.clear();
  }
  result.PagesWritten = run.PagesWritten();
  if (written != nullptr) *written = run.Written();
  result.LoweredFileMax = run.LoweredFileMax();
  if (result.End != RunEnd::Failed && run.WasCancelled()) {
    result.End = RunEnd::Cancelled;
    result.FirstPage.clear();
  }
  return result;
}

}  // namespace

RunResult Generate(db::Tree& tree, const ReportSettings& settings, common::Progress& progress,
                   const Clock& clock) {
  // The pages never replace the tree they are made from (nor its journal).
  auto keep = std::make_shared<ProtectedFiles>();
  keep->Add(tree.Db->Path(), "the open tree");
  keep->Add(tree.Db->Path().string() + "-journal", "the journal of the open tree");
  // The files are written into a staging folder and moved into the output folder only when the
  // run is complete (and its audit found nothing): a failed or cancelled run leaves the folder
  // as it was.
  const fs::path target(settings.Folder);
  std::optional<Staging> staging;
  try {
    staging.emplace(target);
  } catch (const PageError& error) {
    RunResult failed;
    failed.End = RunEnd::Failed;
    failed.Error = error.what();
    return failed;
  }
  const fs::path folder = staging->Folder(target);
  FolderPages pages(folder, keep);
  std::vector<fs::path> old;
  std::vector<std::string> images;
  std::vector<std::string> written;
  RunResult result = Run(
      tree, settings, progress, pages, clock,
      [&](ReportRun& run) {
        old = OldPages(run, *keep);
        CopyImages(settings, *keep, folder, images);
        // Without a staging folder the pages go straight to the output folder: the old ones
        // go first.
        if (!staging->Used()) {
          for (const fs::path& page : old) fs::remove(page);
          old.clear();
        }
      },
      &written);
  if (result.End == RunEnd::Completed && staging->Used()) {
    written.insert(written.end(), images.begin(), images.end());
    try {
      Publish(folder, target, written, old, *keep);
    } catch (const PageError& error) {
      result.End = RunEnd::Failed;
      result.Error = error.what();
      result.FirstPage.clear();
    }
  }
  if (!result.FirstPage.empty()) {
    result.FirstPage = fs::absolute(fs::path(settings.Folder) / result.FirstPage).string();
  }
  return result;
}

RunResult GenerateInto(db::Tree& tree, const ReportSettings& settings, common::Progress& progress,
                       PageSink& pages, const Clock& clock) {
  return Run(tree, settings, progress, pages, clock, [](ReportRun&) {});
}

}  // namespace kw::report
