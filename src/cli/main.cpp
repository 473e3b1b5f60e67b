// kinweaver-cli: the command-line front end for scripted and headless use.
#include <CLI/CLI.hpp>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Terminal.h"
#include "common/Text.h"
#include "report/ReportTypes.h"

namespace {

// A path argument: an empty one is a usage error, not a file.
const CLI::Validator kPath(
    [](std::string& path) {
      // A CLI11 validator passes a value when it returns an empty string and fails with the
      // returned text otherwise, so only an empty path is refused here, with the message "the path
      // is empty".
      return path.empty() ? std::string("the path is empty") : std::string();
    },
    "PATH");

// The report types' keywords, in the order of the options dialog's list.
std::vector<std::string> TypeKeywords() {
  std::vector<std::string> keywords;
  // The keywords keep the order ReportTypes returns them in, and --type accepts exactly this set.
  for (const kw::report::ReportTypeInfo& info : kw::report::ReportTypes()) {
    keywords.emplace_back(info.Keyword);
  }
  return keywords;
}

// Registers the shared report options of generate and site on one GenerateOptions. The options
// write into o's fields during parsing, so o must outlive cli.parse. With typeRequired false,
// --type may be left out and o.type keeps whatever was stored before the call.
void AddGenerateOptions(CLI::App& cmd, kw::cli::GenerateOptions& o, bool typeRequired) {
  // IsMember refuses any --type outside the report keywords while parsing, so the commands never
  // receive an unknown keyword.
  auto* type =
      cmd.add_option("--type", o.type, "Report type")->check(CLI::IsMember(TypeKeywords()));
  if (typeRequired) type->required();
  // Required here for generate; site turns this off after the call because its DIR argument can
  // stand in.
  cmd.add_option("--out", o.out, "Output folder for the pages")->required()->check(kPath);
  cmd.add_option("--start", o.start, "RIN of the start individual");
  cmd.add_option("--prefix", o.prefix, "File prefix of the pages");
  cmd.add_option("--ext", o.ext, "File extension of the pages")
      ->check(CLI::IsMember({"htm", "html"}));
  cmd.add_option("--per-file", o.perFile, "Individuals per page (family group records)");
  // A switch that is not given leaves the dialog's control as loading and the presets left it.
  auto both = [&cmd](const std::string& name, std::optional<bool>& value, const std::string& help) {
    // Each switch writes one optional: --name sets it to true, --no-name sets it to false, and
    // neither leaves it empty. The callbacks hold a reference to value, so the optional must
    // outlive parsing.
    cmd.add_flag_callback(
        "--" + name, [&value] { value = true; }, help);
    cmd.add_flag_callback(
        "--no-" + name, [&value] { value = false; }, "Do not: " + help);
  };
  both("surnames", o.surnames, "Write the surname list and index");
  both("gendex", o.gendex, "Write gendex.txt");
  both("new-page", o.newPage, "A new page for each generation");
  both("notes", o.notes, "Include notes");
  cmd.add_option("--omit-dates-after", o.omitDatesAfter, "Omit dates of people born after YEAR");
  cmd.add_option("--title", o.title,
                 "Banner title of the pages, shown when UseTitle is set (the family type sets "
                 "it). Without --title the report type's preset title replaces the stored "
                 "BannTitle, as choosing the type in the options dialog does");
  cmd.add_option("--style", o.style,
                 "Page style: classic (the pages as they always were) or modern (the stored "
                 "PageStyle otherwise; site makes modern pages)")
      ->check(CLI::IsMember({"classic", "modern"}));
  cmd.add_option("--media-folder", o.mediaFolder,
                 "Family web site: the folder the tree's media files are found in (site: the "
                 "GEDCOM file's folder)");
  cmd.add_option("--privacy", o.privacy,
                 "Both page styles: living (show living people as \"Living\" and the surname only) "
                 "or none (show everybody); the stored HideLiving otherwise")
      ->check(CLI::IsMember({"living", "none"}));
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Kinweaver: turns a family tree into a small web site.", "kinweaver-cli"};
  // This prints the program's version at the top level; the export subcommand has its own
  // --version option for the GEDCOM version.
  cli.set_version_flag("--version", "kinweaver-cli " + std::string(kw::common::kVersion));
  // A positive count sets both the minimum and the maximum, so exactly one subcommand must be
  // given; none or two is a ParseError.
  cli.require_subcommand(1);

  // These are shared by several subcommands, and only one subcommand parses, so each holds the
  // value of the chosen one; for site, out receives DIR.
  std::string tree, ged, text, out;
  bool force = false;
  std::vector<std::string> assignments;
  kw::cli::GenerateOptions gen;
  // Kept apart from gen so that site's preset type and its relaxed --out rule do not affect
  // generate.
  kw::cli::GenerateOptions site;

  auto* cNew = cli.add_subcommand("new", "Create a new, empty tree");
  cNew->add_option("TREE", tree, "Tree file")->required()->check(kPath);
  cNew->add_flag("--force", force, "Replace an existing file");

  auto* cImport = cli.add_subcommand("import", "Import a GEDCOM file into a tree");
  cImport->add_option("TREE", tree, "Tree file")->required()->check(kPath);
  cImport->add_option("GEDCOM", ged, "GEDCOM file")->required()->check(kPath);

  // Stays "5.5.1" when export is given no --version.
  std::string version = "5.5.1";
  auto* cExport = cli.add_subcommand(
      "export", "Write the tree's records as a GEDCOM file (OUT.gdz: a GEDZIP archive)");
  cExport->add_option("TREE", tree, "Tree file")->required()->check(kPath);
  cExport->add_option("OUT", out, "GEDCOM file to write (.ged, or .gdz)")->required()->check(kPath);
  cExport->add_option("--version", version, "GEDCOM version to write: 5.5.1 (default) or 7.0")
      ->check(CLI::IsMember({"5.5.1", "7.0"}));

  auto* cStats = cli.add_subcommand("stats", "Show the tree's statistics");
  cStats->add_option("TREE", tree, "Tree file")->required()->check(kPath);

  auto* cFind = cli.add_subcommand("find", "Find individuals as the browse window's search does");
  cFind->add_option("TREE", tree, "Tree file")->required()->check(kPath);
  cFind->add_option("TEXT", text, "Surname, or \"Surname, Given\"")->required();

  auto* cOptions = cli.add_subcommand("options", "Show or set the tree's HTML output options");
  cOptions->add_option("TREE", tree, "Tree file")->required()->check(kPath);
  // Takes every remaining positional and may be empty.
  cOptions->add_option("FIELD=VALUE", assignments, "Options to store");

  auto* cGenerate = cli.add_subcommand("generate", "Generate a report as linked HTML pages");
  cGenerate->add_option("TREE", tree, "Tree file")->required()->check(kPath);
  AddGenerateOptions(*cGenerate, gen, true);

  auto* cSite =
      cli.add_subcommand("site", "Import a GEDCOM file into a temporary tree and generate");
  cSite->add_option("GEDCOM", ged, "GEDCOM file")->required()->check(kPath);
  cSite->add_option("DIR", out, "Output folder")->required()->check(kPath);
  // Set before AddGenerateOptions; since site does not require --type, "website" stays unless
  // --type is given.
  site.type = "website";
  AddGenerateOptions(*cSite, site, false);
  cSite->get_option("--out")->required(false);

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // cli.exit prints the help, the version or the error and returns CLI11's code. Help and
    // version give 0; every other parse failure is mapped to 2.
    int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }

  // Installed only after a successful parse, so help, version and usage errors have already
  // returned.
  kw::cli::InstallInterruptHandler();
  kw::cli::Streams io{std::cout, std::cerr};
  // The immediately invoked lambda turns any command's exception into a message and status 1.
  const int status = [&] {
    try {
      // A subcommand pointer tests true only when that subcommand was parsed; with exactly one
      // required, only one branch returns.
      if (*cNew) return kw::cli::NewCommand(io, tree, force);
      if (*cImport) return kw::cli::ImportCommand(io, tree, ged);
      if (*cExport) return kw::cli::ExportCommand(io, tree, out, version);
      if (*cStats) return kw::cli::StatsCommand(io, tree);
      if (*cFind) return kw::cli::FindCommand(io, tree, text);
      if (*cOptions) return kw::cli::OptionsCommand(io, tree, assignments);
      if (*cGenerate) return kw::cli::GenerateCommand(io, tree, gen);
      if (*cSite) {
        // --out wins over DIR. For example, "site a.ged web" writes to web, while "site a.ged web
        // --out pages" writes to pages.
        if (site.out.empty()) site.out = out;
        return kw::cli::SiteCommand(io, ged, site);
      }
    } catch (const std::bad_alloc&) {
      std::cerr << "kinweaver-cli: out of memory\n";
      return 1;
    } catch (const std::exception& e) {
      std::cerr << "kinweaver-cli: " << kw::cli::Printable(e.what()) << "\n";
      return 1;
    }
    // Reached only when no branch above returned.
    return 2;
  }();
  // A second interrupt that came while the tree was being written ends the program now.
  kw::cli::EndIfExitPending();
  // This is the command's own status, or 1 after an exception, or 2 when no branch ran.
  return status;
}
